<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>IntroPage1</name>
    <message>
        <source>Welcome to Pellumo</source>
        <translation>Boas-vindas ao Pellumo</translation>
    </message>
    <message>
        <source>The best way to export and backup your contacts</source>
        <translation>A melhor forma de exportar e fazer backup dos seus contatos</translation>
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
        <translation>Compartilhe contatos com facilidade</translation>
    </message>
    <message>
        <source>Choose individual contacts or share them all with one touch</source>
        <translation>Escolha contatos individuais ou compartilhe todos com um só toque</translation>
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
        <translation>Sincronize seus contatos</translation>
    </message>
    <message>
        <source>Backups are compatible with phones and computers</source>
        <translation>Os backups são compatíveis com celulares e computadores</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Começar</translation>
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
        <translation>Nenhum contato</translation>
    </message>
    <message>
        <source>Your contacts will appear here</source>
        <translation>Seus contatos aparecerão aqui</translation>
    </message>
</context>
<context>
    <name>PrivacyCell</name>
    <message>
        <source>Send usage data</source>
        <translation>Enviar dados de uso</translation>
    </message>
    <message>
        <source>%1 collects only anonymous data in order to improve the app usage.</source>
        <translation>%1 coleta apenas dados anônimos para melhorar o uso do aplicativo.</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>Saiba mais</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
</context>
</TS>
