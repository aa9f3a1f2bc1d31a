<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CBooklistDlg</name>
    <message>
        <source>Add a booklist</source>
        <translation>Bücherliste hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Paste the ISBNs of your booklist here, or open its text or CSV file. Every book the book service knows is added to My List.</source>
        <translation>Füge die ISBNs deiner Bücherliste hier &amp;ein oder öffne ihre Text- oder CSV-Datei. Jedes Buch, das der Buchdienst kennt, kommt in Meine Liste.</translation>
    </message>
    <message>
        <source>Booklist</source>
        <translation>Bücherliste</translation>
    </message>
    <message>
        <source>&amp;Open a File…</source>
        <translation>Datei ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>&amp;Add to My List</source>
        <translation>Zu Meiner Liste &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Open a booklist</source>
        <translation>Bücherliste öffnen</translation>
    </message>
    <message>
        <source>Booklists (*.txt *.csv);;All files (*)</source>
        <translation>Bücherlisten (*.txt *.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot; as a booklist.</source>
        <translation>„%1“ lässt sich nicht als Bücherliste lesen.</translation>
    </message>
</context>
<context>
    <name>CBooklistImporter</name>
    <message>
        <source>Looking up the booklist&apos;s ISBNs…</source>
        <translation>Die ISBNs der Bücherliste werden nachgeschlagen…</translation>
    </message>
    <message>
        <source>Add a booklist</source>
        <translation>Bücherliste hinzufügen</translation>
    </message>
    <message>
        <source>Adding the booklist</source>
        <translation>Bücherliste wird hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>Looked up %1 of %n ISBNs…</source>
        <translation>
            <numerusform>%1 von %n ISBN nachgeschlagen…</numerusform>
            <numerusform>%1 von %n ISBNs nachgeschlagen…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CDesktopNotifier</name>
    <message>
        <source>Open in Folioquest</source>
        <translation>In Folioquest öffnen</translation>
    </message>
</context>
<context>
    <name>CLanguageBox</name>
    <message>
        <source>&amp;Language:</source>
        <translation>S&amp;prache:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systemsprache</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Gilt ab dem nächsten Start.</translation>
    </message>
</context>
<context>
    <name>CPriceChart</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Gebraucht</translation>
    </message>
    <message>
        <source>Rental</source>
        <translation>Miete</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstige</translation>
    </message>
    <message>
        <source>No price seen yet</source>
        <translation>Noch kein Preis gesehen</translation>
    </message>
    <message>
        <source>Target %1</source>
        <translation>Ziel %1</translation>
    </message>
    <message>
        <source>Lowest %1, %2, %3</source>
        <translation>Tiefstpreis %1, %2, %3</translation>
    </message>
</context>
<context>
    <name>CPriceHistoryDlg</name>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>used</source>
        <translation>gebraucht</translation>
    </message>
    <message>
        <source>rental</source>
        <translation>zur Miete</translation>
    </message>
    <message>
        <source>No price seen yet.</source>
        <translation>Noch kein Preis gesehen.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 at %2, %3.</source>
        <translation>Bisher am günstigsten: %1 bei %2, %3.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 %2 at %3, %4.</source>
        <translation>Bisher am günstigsten: %1 %2 bei %3, %4.</translation>
    </message>
    <message>
        <source>Target: %1.</source>
        <translation>Zielpreis: %1.</translation>
    </message>
    <message>
        <source>Price history</source>
        <translation>Preisverlauf</translation>
    </message>
    <message>
        <source>Price history picture</source>
        <translation>Bild des Preisverlaufs</translation>
    </message>
    <message>
        <source>The table beside it lists every point of the picture.</source>
        <translation>Die Tabelle daneben nennt jeden Punkt des Bildes.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Preis</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Price history of %1</source>
        <translation>Preisverlauf von %1</translation>
    </message>
    <message>
        <source>The lowest counted price of each look, oldest first</source>
        <translation>Der niedrigste gezählte Preis jeder Abfrage, die älteste zuerst</translation>
    </message>
    <message>
        <source>Lowest ever</source>
        <translation>Bisher am günstigsten</translation>
    </message>
</context>
<context>
    <name>CRequestFlow</name>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Loading offers…</source>
        <translation>Angebote werden geladen…</translation>
    </message>
    <message>
        <source>Loading the cover…</source>
        <translation>Titelbild wird geladen…</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>No mail program opened a message. You can write to this address from your mail:</source>
        <translation>Kein Mailprogramm hat eine Nachricht geöffnet. Du kannst aus deinem Mailprogramm an diese Adresse schreiben:</translation>
    </message>
    <message>
        <source>No web browser opened the page. You can copy its address into a web browser:</source>
        <translation>Kein Webbrowser hat die Seite geöffnet. Du kannst ihre Adresse in einen Webbrowser kopieren:</translation>
    </message>
    <message>
        <source>&amp;Copy address</source>
        <translation>Adresse &amp;kopieren</translation>
    </message>
    <message>
        <source>The book service did not accept the access code.

Type the code your school or book service gave you under &quot;Access code&quot; in Preferences (right-click the window, or press Shift+F10, and choose Preferences…).</source>
        <translation>Der Buchdienst hat den Zugangscode nicht angenommen.

Gib den Code, den dir deine Schule oder dein Buchdienst gegeben hat, in den Einstellungen unter „Zugangscode“ ein (klicke mit der rechten Maustaste in das Fenster oder drücke Umschalt+F10 und wähle „Einstellungen…“).</translation>
    </message>
    <message>
        <source>Open &amp;Preferences…</source>
        <translation>&amp;Einstellungen öffnen…</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
