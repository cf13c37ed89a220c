<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
</TS>
