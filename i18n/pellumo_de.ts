<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AppPermissionsPage</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>ALLOW %1 TO ACCESS</source>
        <translation>%1 DARF ZUGREIFEN AUF</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Access to contacts is restricted on this device and cannot be changed here.</source>
        <translation>Der Zugriff auf Kontakte ist auf diesem Gerät eingeschränkt und kann hier nicht geändert werden.</translation>
    </message>
    <message>
        <source>%1 can read your contacts.</source>
        <translation>%1 kann deine Kontakte lesen.</translation>
    </message>
    <message>
        <source>%1 can read some of your contacts.</source>
        <translation>%1 kann einen Teil deiner Kontakte lesen.</translation>
    </message>
    <message>
        <source>%1 cannot read your contacts.</source>
        <translation>%1 kann deine Kontakte nicht lesen.</translation>
    </message>
</context>
<context>
    <name>ConsentDialog</name>
    <message>
        <source>“%1” would like to access your contacts</source>
        <translation>„%1“ möchte auf deine Kontakte zugreifen</translation>
    </message>
    <message>
        <source>Don’t Allow</source>
        <translation>Nicht erlauben</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Erlauben</translation>
    </message>
</context>
<context>
    <name>ContactExporter</name>
    <message>
        <source>its card can no longer be read</source>
        <translation>seine Karte kann nicht mehr gelesen werden</translation>
    </message>
    <message>
        <source>Nothing to export</source>
        <translation>Nichts zu exportieren</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>1 contact left out: %1</source>
        <translation>1 Kontakt ausgelassen: %1</translation>
    </message>
    <message>
        <source>%1 contacts left out: %2</source>
        <translation>%1 Kontakte ausgelassen: %2</translation>
    </message>
</context>
<context>
    <name>ContactStore</name>
    <message>
        <source>its card is empty</source>
        <translation>seine Karte ist leer</translation>
    </message>
    <message>
        <source>Unknown address book &quot;%1&quot;: use eds:, eds:&lt;source uid&gt;, vdir:&lt;folder&gt;, file:&lt;path&gt; or sample</source>
        <translation>Unbekanntes Adressbuch „%1“: verwende eds:, eds:&lt;Quellen-UID&gt;, vdir:&lt;Ordner&gt;, file:&lt;Pfad&gt; oder sample</translation>
    </message>
</context>
<context>
    <name>ContactsAccess</name>
    <message>
        <source>Pellumo lists your contacts so that you can pick the ones to export to a vCard file. They stay on this device unless you share that file.</source>
        <translation>Pellumo listet deine Kontakte auf, damit du die auswählen kannst, die in eine vCard-Datei exportiert werden. Sie bleiben auf diesem Gerät, solange du diese Datei nicht teilst.</translation>
    </message>
    <message>
        <source>There is no window to ask for access in</source>
        <translation>Es gibt kein Fenster, in dem nach dem Zugriff gefragt werden kann</translation>
    </message>
    <message>
        <source>The question was closed without an answer</source>
        <translation>Die Frage wurde ohne Antwort geschlossen</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>No name</source>
        <translation>Kein Name</translation>
    </message>
</context>
<context>
    <name>EdsContactStore</name>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>The address book service is not available: %1</source>
        <translation>Der Adressbuchdienst ist nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>The address book service has no address book &quot;%1&quot;</source>
        <translation>Der Adressbuchdienst hat kein Adressbuch „%1“</translation>
    </message>
    <message>
        <source>Cannot open the address book: %1</source>
        <translation>Das Adressbuch kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Reading the address book failed: %1</source>
        <translation>Das Adressbuch konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>nicht mehr im Adressbuch</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
</context>
<context>
    <name>ExportFormats</name>
    <message>
        <source>vCard 3.0</source>
        <translation>vCard 3.0</translation>
    </message>
    <message>
        <source>works almost everywhere</source>
        <translation>funktioniert fast überall</translation>
    </message>
    <message>
        <source>vCard 4.0</source>
        <translation>vCard 4.0</translation>
    </message>
    <message>
        <source>vCard 2.1 — older phones and car kits</source>
        <translation>vCard 2.1 — ältere Handys und Freisprechanlagen im Auto</translation>
    </message>
    <message>
        <source>One file per contact</source>
        <translation>Eine Datei pro Kontakt</translation>
    </message>
</context>
<context>
    <name>ExportJob</name>
    <message>
        <source>No address book to read</source>
        <translation>Kein Adressbuch zum Lesen vorhanden</translation>
    </message>
    <message>
        <source>its card cannot be written: %1</source>
        <translation>seine Karte kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The written file does not hold what was meant: %1</source>
        <translation>Die geschriebene Datei enthält nicht, was sie enthalten sollte: %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>1 contact</source>
        <translation>1 Kontakt</translation>
    </message>
    <message>
        <source>%1 contacts</source>
        <translation>%1 Kontakte</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>geprüft</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht geprüft</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>nicht mehr im Adressbuch</translation>
    </message>
    <message>
        <source>card unreadable</source>
        <translation>Karte unlesbar</translation>
    </message>
    <message>
        <source>%1 left out: %2</source>
        <translation>%1 ausgelassen: %2</translation>
    </message>
    <message>
        <source>Could not make the archive: %1</source>
        <translation>Das Archiv konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>1 possible duplicate</source>
        <translation>1 mögliches Duplikat</translation>
    </message>
    <message>
        <source>%1 possible duplicates</source>
        <translation>%1 mögliche Duplikate</translation>
    </message>
    <message>
        <source>1 exact duplicate left out</source>
        <translation>1 exaktes Duplikat ausgelassen</translation>
    </message>
    <message>
        <source>%1 exact duplicates left out</source>
        <translation>%1 exakte Duplikate ausgelassen</translation>
    </message>
    <message>
        <source>1 exact duplicate kept</source>
        <translation>1 exaktes Duplikat behalten</translation>
    </message>
    <message>
        <source>%1 exact duplicates kept</source>
        <translation>%1 exakte Duplikate behalten</translation>
    </message>
    <message>
        <source>1 property kept as X-</source>
        <translation>1 Eigenschaft als X- behalten</translation>
    </message>
    <message>
        <source>%1 properties kept as X-</source>
        <translation>%1 Eigenschaften als X- behalten</translation>
    </message>
    <message>
        <source>1 photo left out</source>
        <translation>1 Foto ausgelassen</translation>
    </message>
    <message>
        <source>%1 photos left out</source>
        <translation>%1 Fotos ausgelassen</translation>
    </message>
    <message>
        <source>same phone number and e-mail address</source>
        <translation>gleiche Telefonnummer und E-Mail-Adresse</translation>
    </message>
    <message>
        <source>same phone number</source>
        <translation>gleiche Telefonnummer</translation>
    </message>
    <message>
        <source>same e-mail address</source>
        <translation>gleiche E-Mail-Adresse</translation>
    </message>
    <message>
        <source>%1 and %2: %3</source>
        <translation>%1 und %2: %3</translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>Enjoying %1?</source>
        <translation>Gefällt dir %1?</translation>
    </message>
    <message>
        <source>Your answer helps us make %1 better.</source>
        <translation>Deine Antwort hilft uns, %1 zu verbessern.</translation>
    </message>
    <message>
        <source>Yes, I like it</source>
        <translation>Ja, gefällt mir</translation>
    </message>
    <message>
        <source>Not really</source>
        <translation>Nicht wirklich</translation>
    </message>
</context>
<context>
    <name>IntroPage1</name>
    <message>
        <source>Welcome to Pellumo</source>
        <translation>Willkommen bei Pellumo</translation>
    </message>
    <message>
        <source>The best way to export and backup your contacts</source>
        <translation>Der beste Weg, deine Kontakte zu exportieren und zu sichern</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>IntroPage2</name>
    <message>
        <source>Share contacts with ease</source>
        <translation>Kontakte ganz einfach teilen</translation>
    </message>
    <message>
        <source>Choose individual contacts or share them all with one touch</source>
        <translation>Wähle einzelne Kontakte aus oder teile alle mit einem Fingertipp</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>IntroPage3</name>
    <message>
        <source>Sync your contacts</source>
        <translation>Synchronisiere deine Kontakte</translation>
    </message>
    <message>
        <source>Backups are compatible with phones and computers</source>
        <translation>Sicherungen sind mit Telefonen und Computern kompatibel</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Los geht’s</translation>
    </message>
</context>
<context>
    <name>MenuView</name>
    <message>
        <source>Pellumo</source>
        <translation>Pellumo</translation>
    </message>
    <message>
        <source>No contacts</source>
        <translation>Keine Kontakte</translation>
    </message>
    <message>
        <source>Your contacts will appear here</source>
        <translation>Hier erscheinen deine Kontakte</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Text löschen</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Permission required</source>
        <translation>Berechtigung erforderlich</translation>
    </message>
    <message>
        <source>Pellumo needs access to your contacts in order to work. Please revise your permission settings and try again.</source>
        <translation>Pellumo braucht Zugriff auf deine Kontakte, um zu funktionieren. Bitte überprüfe deine Berechtigungen und versuche es erneut.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>It was not possible to export these contacts. try again.</source>
        <translation>Diese Kontakte konnten nicht exportiert werden. Versuche es erneut.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MenuViewModel</name>
    <message>
        <source>No address book to read</source>
        <translation>Kein Adressbuch zum Lesen vorhanden</translation>
    </message>
    <message>
        <source>Export selected</source>
        <translation>Ausgewählte exportieren</translation>
    </message>
    <message numerus="yes">
        <source>Export %n selected</source>
        <translation>
            <numerusform>%n Kontakt exportieren</numerusform>
            <numerusform>%n Kontakte exportieren</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>%1 von %2 werden exportiert</translation>
    </message>
    <message>
        <source>The file could not be made</source>
        <translation>Die Datei konnte nicht erstellt werden</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>PrivacyCell</name>
    <message>
        <source>Send usage data</source>
        <translation>Nutzungsdaten senden</translation>
    </message>
    <message>
        <source>%1 collects only anonymous data in order to improve the app usage.</source>
        <translation>%1 sammelt nur anonyme Daten, um die Nutzung der App zu verbessern.</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>Mehr erfahren</translation>
    </message>
</context>
<context>
    <name>ReviewPrompt</name>
    <message>
        <source>Rate %1</source>
        <translation>%1 bewerten</translation>
    </message>
    <message>
        <source>Tap a star to rate it in the software centre.</source>
        <translation>Tippe auf einen Stern, um die App in der Softwareverwaltung zu bewerten.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>1 star</source>
        <translation>1 Stern</translation>
    </message>
    <message>
        <source>%1 stars</source>
        <translation>%1 Sterne</translation>
    </message>
</context>
<context>
    <name>SampleContactStore</name>
    <message>
        <source>The sample book has no contact %1</source>
        <translation>Das Beispieladressbuch hat keinen Kontakt %1</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save Contacts</source>
        <translation>Kontakte speichern</translation>
    </message>
    <message>
        <source>Up to the folder above</source>
        <translation>Zum übergeordneten Ordner</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Ordner: %1</translation>
    </message>
    <message>
        <source>Folders and files</source>
        <translation>Ordner und Dateien</translation>
    </message>
    <message>
        <source>%1, folder</source>
        <translation>%1, Ordner</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>No folders or vCard files here</source>
        <translation>Hier gibt es keine Ordner oder vCard-Dateien</translation>
    </message>
    <message>
        <source>This folder is empty</source>
        <translation>Dieser Ordner ist leer</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>vCard-Dateien (*.vcf)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>“%1” already exists here. Save again to replace it.</source>
        <translation>„%1“ gibt es hier schon. Speichere noch einmal, um die Datei zu ersetzen.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsLink</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>More apps</source>
        <translation>Weitere Apps</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>vCard file</source>
        <translation>vCard-Datei</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save Contacts</source>
        <translation>Kontakte speichern</translation>
    </message>
    <message>
        <source>%1 stopped unexpectedly</source>
        <translation>%1 wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the file could not be found</source>
        <translation>die Datei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>no program to handle it is set up on this system</source>
        <translation>auf diesem System ist kein Programm dafür eingerichtet</translation>
    </message>
    <message>
        <source>the action failed</source>
        <translation>die Aktion ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>Exit-Status %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Save to…</source>
        <translation>Speichern unter …</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Öffnen mit …</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>KDE Connect</source>
        <translation>KDE Connect</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>%1 is not installed</source>
        <translation>%1 ist nicht installiert</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>No KDE Connect device is reachable</source>
        <translation>Kein KDE-Connect-Gerät ist erreichbar</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>There is no clipboard</source>
        <translation>Es gibt keine Zwischenablage</translation>
    </message>
    <message>
        <source>Choose a place on this computer to save to</source>
        <translation>Wähle einen Ort auf diesem Computer zum Speichern</translation>
    </message>
    <message>
        <source>Share %1</source>
        <translation>%1 teilen</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Details ausblenden</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Auf diesem Computer ist keine E-Mail-App eingerichtet</translation>
    </message>
    <message>
        <source>Your mail app could not take the file</source>
        <translation>Deine E-Mail-App konnte die Datei nicht übernehmen</translation>
    </message>
    <message>
        <source>No app on this computer opens vCard files</source>
        <translation>Keine App auf diesem Computer öffnet vCard-Dateien</translation>
    </message>
    <message>
        <source>The app for vCard files could not open them</source>
        <translation>Die App für vCard-Dateien konnte sie nicht öffnen</translation>
    </message>
    <message>
        <source>KDE Connect could not send the file</source>
        <translation>KDE Connect konnte die Datei nicht senden</translation>
    </message>
    <message>
        <source>The file could not be sent over Bluetooth</source>
        <translation>Die Datei konnte nicht über Bluetooth gesendet werden</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Etwas ist schiefgegangen</translation>
    </message>
    <message>
        <source>kdeconnect-cli --list-available listed no device</source>
        <translation>kdeconnect-cli --list-available hat kein Gerät aufgeführt</translation>
    </message>
    <message>
        <source>The contacts could not be copied</source>
        <translation>Die Kontakte konnten nicht kopiert werden</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Not a local file: %1</source>
        <translation>Keine lokale Datei: %1</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>Die Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The file could not be saved there</source>
        <translation>Die Datei konnte dort nicht gespeichert werden</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>vCard-Dateien</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Shows who was left out</source>
        <translation>Zeigt, wer ausgelassen wurde</translation>
    </message>
    <message>
        <source>vCard files, one per contact</source>
        <translation>vCard-Dateien, eine pro Kontakt</translation>
    </message>
    <message>
        <source>Shows the contacts that may be the same person</source>
        <translation>Zeigt die Kontakte, die dieselbe Person sein könnten</translation>
    </message>
    <message>
        <source>Format: %1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>%1 with photos · %2 without</source>
        <translation>%1 mit Fotos · %2 ohne</translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>%1 von %2 werden exportiert</translation>
    </message>
    <message>
        <source>Keep exact duplicates</source>
        <translation>Exakte Duplikate behalten</translation>
    </message>
    <message>
        <source>Copies that differ only in ID, revision or source app</source>
        <translation>Kopien, die sich nur in ID, Revision oder Herkunfts-App unterscheiden</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Auf diesem Computer ist keine E-Mail-App eingerichtet</translation>
    </message>
    <message>
        <source>No web browser is set up on this computer</source>
        <translation>Auf diesem Computer ist kein Webbrowser eingerichtet</translation>
    </message>
    <message>
        <source>No software centre is set up on this computer</source>
        <translation>Auf diesem Computer ist keine Softwareverwaltung eingerichtet</translation>
    </message>
    <message>
        <source>No app on this computer can open this link</source>
        <translation>Keine App auf diesem Computer kann diesen Link öffnen</translation>
    </message>
</context>
<context>
    <name>VcfFileContactStore</name>
    <message>
        <source>%1 is a folder; use vdir: for a folder of vCards</source>
        <translation>%1 ist ein Ordner; verwende vdir: für einen Ordner mit vCards</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 changed since it was read; open the address book again</source>
        <translation>%1 wurde seit dem Lesen geändert; öffne das Adressbuch erneut</translation>
    </message>
</context>
<context>
    <name>VdirContactStore</name>
    <message>
        <source>The address book folder %1 does not exist</source>
        <translation>Der Adressbuchordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>%1 is not a folder; use file: for a single vCard file</source>
        <translation>%1 ist kein Ordner; verwende file: für eine einzelne vCard-Datei</translation>
    </message>
    <message>
        <source>The address book folder %1 cannot be read: permission denied</source>
        <translation>Der Adressbuchordner %1 kann nicht gelesen werden: Zugriff verweigert</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="vanished">%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation type="vanished">%1 ist leer</translation>
    </message>
</context>
</TS>
