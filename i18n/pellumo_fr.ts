<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>IntroPage1</name>
    <message>
        <source>Welcome to Pellumo</source>
        <translation>Bienvenue dans Pellumo</translation>
    </message>
    <message>
        <source>The best way to export and backup your contacts</source>
        <translation>La meilleure façon d’exporter et de sauvegarder vos contacts</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>IntroPage2</name>
    <message>
        <source>Share contacts with ease</source>
        <translation>Partagez vos contacts facilement</translation>
    </message>
    <message>
        <source>Choose individual contacts or share them all with one touch</source>
        <translation>Choisissez des contacts un par un ou partagez-les tous d’un seul geste</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>IntroPage3</name>
    <message>
        <source>Sync your contacts</source>
        <translation>Synchronisez vos contacts</translation>
    </message>
    <message>
        <source>Backups are compatible with phones and computers</source>
        <translation>Les sauvegardes sont compatibles avec les téléphones et les ordinateurs</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Commencer</translation>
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
        <translation>Aucun contact</translation>
    </message>
    <message>
        <source>Your contacts will appear here</source>
        <translation>Vos contacts apparaîtront ici</translation>
    </message>
</context>
<context>
    <name>PrivacyCell</name>
    <message>
        <source>Send usage data</source>
        <translation>Envoyer des données d’utilisation</translation>
    </message>
    <message>
        <source>%1 collects only anonymous data in order to improve the app usage.</source>
        <translation>%1 ne collecte que des données anonymes afin d’améliorer l’utilisation de l’application.</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>En savoir plus</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
</context>
</TS>
