<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>IntroPage1</name>
    <message>
        <source>Welcome to Pellumo</source>
        <translation>Bienvenido a Pellumo</translation>
    </message>
    <message>
        <source>The best way to export and backup your contacts</source>
        <translation>La mejor forma de exportar y respaldar tus contactos</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>IntroPage2</name>
    <message>
        <source>Share contacts with ease</source>
        <translation>Comparte contactos fácilmente</translation>
    </message>
    <message>
        <source>Choose individual contacts or share them all with one touch</source>
        <translation>Elige contactos individuales o compártelos todos con un solo toque</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>IntroPage3</name>
    <message>
        <source>Sync your contacts</source>
        <translation>Sincroniza tus contactos</translation>
    </message>
    <message>
        <source>Backups are compatible with phones and computers</source>
        <translation>Las copias de seguridad son compatibles con teléfonos y ordenadores</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Empezar</translation>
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
        <translation>No hay contactos</translation>
    </message>
    <message>
        <source>Your contacts will appear here</source>
        <translation>Tus contactos aparecerán aquí</translation>
    </message>
</context>
<context>
    <name>PrivacyCell</name>
    <message>
        <source>Send usage data</source>
        <translation>Enviar datos de uso</translation>
    </message>
    <message>
        <source>%1 collects only anonymous data in order to improve the app usage.</source>
        <translation>%1 solo recopila datos anónimos para mejorar el uso de la aplicación.</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>Ver más</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
</context>
</TS>
