<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>CBooklistDlg</name>
    <message>
        <source>Add a booklist</source>
        <translation>Añadir una lista de libros</translation>
    </message>
    <message>
        <source>&amp;Paste the ISBNs of your booklist here, or open its text or CSV file. Every book the book service knows is added to My List.</source>
        <translation>&amp;Pega aquí los ISBN de tu lista de libros, o abre su archivo de texto o CSV. Cada libro que conoce el servicio de libros se añade a Mi lista.</translation>
    </message>
    <message>
        <source>Booklist</source>
        <translation>Lista de libros</translation>
    </message>
    <message>
        <source>&amp;Open a File…</source>
        <translation>&amp;Abrir un archivo…</translation>
    </message>
    <message>
        <source>&amp;Add to My List</source>
        <translation>Aña&amp;dir a Mi lista</translation>
    </message>
    <message>
        <source>Open a booklist</source>
        <translation>Abrir una lista de libros</translation>
    </message>
    <message>
        <source>Booklists (*.txt *.csv);;All files (*)</source>
        <translation>Listas de libros (*.txt *.csv);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot; as a booklist.</source>
        <translation>No se puede leer «%1» como lista de libros.</translation>
    </message>
</context>
<context>
    <name>CBooklistImporter</name>
    <message>
        <source>Looking up the booklist&apos;s ISBNs…</source>
        <translation>Buscando los ISBN de la lista de libros…</translation>
    </message>
    <message>
        <source>Add a booklist</source>
        <translation>Añadir una lista de libros</translation>
    </message>
    <message>
        <source>Adding the booklist</source>
        <translation>Añadiendo la lista de libros</translation>
    </message>
    <message numerus="yes">
        <source>Looked up %1 of %n ISBNs…</source>
        <translation>
            <numerusform>%1 de %n ISBN consultado…</numerusform>
            <numerusform>%1 de %n ISBN consultados…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CDesktopNotifier</name>
    <message>
        <source>Open in Folioquest</source>
        <translation>Abrir en Folioquest</translation>
    </message>
</context>
<context>
    <name>CLanguageBox</name>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Idioma:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Idioma del sistema</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Se aplica en el próximo inicio.</translation>
    </message>
</context>
<context>
    <name>CPriceChart</name>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Usado</translation>
    </message>
    <message>
        <source>Rental</source>
        <translation>Alquiler</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>No price seen yet</source>
        <translation>Aún no se ha visto ningún precio</translation>
    </message>
    <message>
        <source>Target %1</source>
        <translation>Objetivo %1</translation>
    </message>
    <message>
        <source>Lowest %1, %2, %3</source>
        <translation>Precio mínimo %1, %2, %3</translation>
    </message>
</context>
<context>
    <name>CPriceHistoryDlg</name>
    <message>
        <source>new</source>
        <translation>nuevo</translation>
    </message>
    <message>
        <source>used</source>
        <translation>usado</translation>
    </message>
    <message>
        <source>rental</source>
        <translation>de alquiler</translation>
    </message>
    <message>
        <source>No price seen yet.</source>
        <translation>Aún no se ha visto ningún precio.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 at %2, %3.</source>
        <translation>El más bajo hasta ahora: %1 en %2, %3.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 %2 at %3, %4.</source>
        <translation>El más bajo hasta ahora: %1 %2 en %3, %4.</translation>
    </message>
    <message>
        <source>Target: %1.</source>
        <translation>Precio objetivo: %1.</translation>
    </message>
    <message>
        <source>Price history</source>
        <translation>Historial de precios</translation>
    </message>
    <message>
        <source>Price history picture</source>
        <translation>Imagen del historial de precios</translation>
    </message>
    <message>
        <source>The table beside it lists every point of the picture.</source>
        <translation>La tabla de al lado recoge cada punto de la imagen.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Precio</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>Price history of %1</source>
        <translation>Historial de precios de %1</translation>
    </message>
    <message>
        <source>The lowest counted price of each look, oldest first</source>
        <translation>El precio más bajo contado en cada consulta, de la más antigua a la más reciente</translation>
    </message>
    <message>
        <source>Lowest ever</source>
        <translation>El más bajo hasta ahora</translation>
    </message>
</context>
<context>
    <name>CRequestFlow</name>
    <message>
        <source>Searching…</source>
        <translation>Buscando…</translation>
    </message>
    <message>
        <source>Loading offers…</source>
        <translation>Cargando ofertas…</translation>
    </message>
    <message>
        <source>Loading the cover…</source>
        <translation>Cargando la portada…</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>No mail program opened a message. You can write to this address from your mail:</source>
        <translation>Ningún programa de correo abrió un mensaje. Puedes escribir a esta dirección desde tu correo:</translation>
    </message>
    <message>
        <source>No web browser opened the page. You can copy its address into a web browser:</source>
        <translation>Ningún navegador web abrió la página. Puedes copiar su dirección en un navegador web:</translation>
    </message>
    <message>
        <source>&amp;Copy address</source>
        <translation>&amp;Copiar la dirección</translation>
    </message>
    <message>
        <source>The book service did not accept the access code.

Type the code your school or book service gave you under &quot;Access code&quot; in Preferences (right-click the window, or press Shift+F10, and choose Preferences…).</source>
        <translation>El servicio de libros no aceptó el código de acceso.

Escribe el código que te dio tu centro o tu servicio de libros en «Código de acceso», en Preferencias (haz clic derecho en la ventana, o pulsa Mayús+F10, y elige Preferencias…).</translation>
    </message>
    <message>
        <source>Open &amp;Preferences…</source>
        <translation>Abrir &amp;Preferencias…</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
