<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CBooklistDlg</name>
    <message>
        <source>Add a booklist</source>
        <translation>Ajouter une liste de livres</translation>
    </message>
    <message>
        <source>&amp;Paste the ISBNs of your booklist here, or open its text or CSV file. Every book the book service knows is added to My List.</source>
        <translation>&amp;Collez ici les ISBN de votre liste de livres, ou ouvrez son fichier texte ou CSV. Chaque livre que le service de livres connaît est ajouté à Ma liste.</translation>
    </message>
    <message>
        <source>Booklist</source>
        <translation>Liste de livres</translation>
    </message>
    <message>
        <source>&amp;Open a File…</source>
        <translation>&amp;Ouvrir un fichier…</translation>
    </message>
    <message>
        <source>&amp;Add to My List</source>
        <translation>&amp;Ajouter à Ma liste</translation>
    </message>
    <message>
        <source>Open a booklist</source>
        <translation>Ouvrir une liste de livres</translation>
    </message>
    <message>
        <source>Booklists (*.txt *.csv);;All files (*)</source>
        <translation>Listes de livres (*.txt *.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot; as a booklist.</source>
        <translation>Impossible de lire «&#xa0;%1&#xa0;» comme liste de livres.</translation>
    </message>
</context>
<context>
    <name>CBooklistImporter</name>
    <message>
        <source>Looking up the booklist&apos;s ISBNs…</source>
        <translation>Recherche des ISBN de la liste de livres…</translation>
    </message>
    <message>
        <source>Add a booklist</source>
        <translation>Ajouter une liste de livres</translation>
    </message>
    <message>
        <source>Adding the booklist</source>
        <translation>Ajout de la liste de livres</translation>
    </message>
    <message numerus="yes">
        <source>Looked up %1 of %n ISBNs…</source>
        <translation>
            <numerusform>%1 sur %n ISBN recherché…</numerusform>
            <numerusform>%1 sur %n ISBN recherchés…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CDesktopNotifier</name>
    <message>
        <source>Open in Folioquest</source>
        <translation>Ouvrir dans Folioquest</translation>
    </message>
</context>
<context>
    <name>CLanguageBox</name>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Langue&#xa0;:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Langue du système</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Prend effet au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>CPriceChart</name>
    <message>
        <source>New</source>
        <translation>Neuf</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Occasion</translation>
    </message>
    <message>
        <source>Rental</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autre</translation>
    </message>
    <message>
        <source>No price seen yet</source>
        <translation>Aucun prix vu pour l’instant</translation>
    </message>
    <message>
        <source>Target %1</source>
        <translation>Objectif %1</translation>
    </message>
    <message>
        <source>Lowest %1, %2, %3</source>
        <translation>Prix le plus bas %1, %2, %3</translation>
    </message>
</context>
<context>
    <name>CPriceHistoryDlg</name>
    <message>
        <source>new</source>
        <translation>neuf</translation>
    </message>
    <message>
        <source>used</source>
        <translation>d’occasion</translation>
    </message>
    <message>
        <source>rental</source>
        <translation>en location</translation>
    </message>
    <message>
        <source>No price seen yet.</source>
        <translation>Aucun prix vu pour l’instant.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 at %2, %3.</source>
        <translation>Le plus bas jamais vu&#xa0;: %1 chez %2, %3.</translation>
    </message>
    <message>
        <source>Lowest ever: %1 %2 at %3, %4.</source>
        <translation>Le plus bas jamais vu&#xa0;: %1 %2 chez %3, %4.</translation>
    </message>
    <message>
        <source>Target: %1.</source>
        <translation>Prix visé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Price history</source>
        <translation>Historique des prix</translation>
    </message>
    <message>
        <source>Price history picture</source>
        <translation>Image de l’historique des prix</translation>
    </message>
    <message>
        <source>The table beside it lists every point of the picture.</source>
        <translation>Le tableau à côté donne chaque point de l’image.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Prix</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Boutique</translation>
    </message>
    <message>
        <source>Price history of %1</source>
        <translation>Historique des prix de %1</translation>
    </message>
    <message>
        <source>The lowest counted price of each look, oldest first</source>
        <translation>Le prix le plus bas retenu à chaque consultation, de la plus ancienne à la plus récente</translation>
    </message>
    <message>
        <source>Lowest ever</source>
        <translation>Le plus bas jamais vu</translation>
    </message>
</context>
<context>
    <name>CRequestFlow</name>
    <message>
        <source>Searching…</source>
        <translation>Recherche…</translation>
    </message>
    <message>
        <source>Loading offers…</source>
        <translation>Chargement des offres…</translation>
    </message>
    <message>
        <source>Loading the cover…</source>
        <translation>Chargement de la couverture…</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>No mail program opened a message. You can write to this address from your mail:</source>
        <translation>Aucun logiciel de messagerie n’a ouvert de message. Vous pouvez écrire à cette adresse depuis votre messagerie&#xa0;:</translation>
    </message>
    <message>
        <source>No web browser opened the page. You can copy its address into a web browser:</source>
        <translation>Aucun navigateur web n’a ouvert la page. Vous pouvez copier son adresse dans un navigateur web&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Copy address</source>
        <translation>&amp;Copier l’adresse</translation>
    </message>
    <message>
        <source>The book service did not accept the access code.

Type the code your school or book service gave you under &quot;Access code&quot; in Preferences (right-click the window, or press Shift+F10, and choose Preferences…).</source>
        <translation>Le service de livres n’a pas accepté le code d’accès.

Saisissez le code que votre établissement ou votre service de livres vous a donné sous «&#xa0;Code d’accès&#xa0;» dans les Préférences (clic droit sur la fenêtre, ou Maj+F10, puis choisissez Préférences…).</translation>
    </message>
    <message>
        <source>Open &amp;Preferences…</source>
        <translation>Ouvrir les &amp;Préférences…</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
