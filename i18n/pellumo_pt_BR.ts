<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>AppPermissionsPage</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>ALLOW %1 TO ACCESS</source>
        <translation>PERMITIR QUE %1 ACESSE</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contatos</translation>
    </message>
    <message>
        <source>Access to contacts is restricted on this device and cannot be changed here.</source>
        <translation>O acesso aos contatos é restrito neste dispositivo e não pode ser alterado aqui.</translation>
    </message>
    <message>
        <source>%1 can read your contacts.</source>
        <translation>%1 pode ler seus contatos.</translation>
    </message>
    <message>
        <source>%1 can read some of your contacts.</source>
        <translation>%1 pode ler alguns dos seus contatos.</translation>
    </message>
    <message>
        <source>%1 cannot read your contacts.</source>
        <translation>%1 não pode ler seus contatos.</translation>
    </message>
</context>
<context>
    <name>ConsentDialog</name>
    <message>
        <source>“%1” would like to access your contacts</source>
        <translation>“%1” quer acessar seus contatos</translation>
    </message>
    <message>
        <source>Don’t Allow</source>
        <translation>Não permitir</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Permitir</translation>
    </message>
</context>
<context>
    <name>ContactExporter</name>
    <message>
        <source>its card can no longer be read</source>
        <translation>o cartão não pode mais ser lido</translation>
    </message>
    <message>
        <source>Nothing to export</source>
        <translation>Nada para exportar</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e mais %1</translation>
    </message>
    <message>
        <source>1 contact left out: %1</source>
        <translation>1 contato deixado de fora: %1</translation>
    </message>
    <message>
        <source>%1 contacts left out: %2</source>
        <translation>%1 contatos deixados de fora: %2</translation>
    </message>
</context>
<context>
    <name>ContactStore</name>
    <message>
        <source>its card is empty</source>
        <translation>o cartão está vazio</translation>
    </message>
    <message>
        <source>Unknown address book &quot;%1&quot;: use eds:, eds:&lt;source uid&gt;, vdir:&lt;folder&gt;, file:&lt;path&gt; or sample</source>
        <translation>Agenda desconhecida “%1”: use eds:, eds:&lt;uid da fonte&gt;, vdir:&lt;pasta&gt;, file:&lt;caminho&gt; ou sample</translation>
    </message>
</context>
<context>
    <name>ContactsAccess</name>
    <message>
        <source>Pellumo lists your contacts so that you can pick the ones to export to a vCard file. They stay on this device unless you share that file.</source>
        <translation>O Pellumo lista seus contatos para que você escolha os que serão exportados para um arquivo vCard. Eles ficam neste dispositivo, a menos que você compartilhe esse arquivo.</translation>
    </message>
    <message>
        <source>There is no window to ask for access in</source>
        <translation>Não há janela para pedir acesso</translation>
    </message>
    <message>
        <source>The question was closed without an answer</source>
        <translation>A pergunta foi fechada sem resposta</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>No name</source>
        <translation>Sem nome</translation>
    </message>
</context>
<context>
    <name>EdsContactStore</name>
    <message>
        <source>unknown error</source>
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>The address book service is not available: %1</source>
        <translation>O serviço de agenda não está disponível: %1</translation>
    </message>
    <message>
        <source>The address book service has no address book &quot;%1&quot;</source>
        <translation>O serviço de agenda não tem a agenda “%1”</translation>
    </message>
    <message>
        <source>Cannot open the address book: %1</source>
        <translation>Não foi possível abrir a agenda: %1</translation>
    </message>
    <message>
        <source>Reading the address book failed: %1</source>
        <translation>Falha ao ler a agenda: %1</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>não está mais no catálogo de endereços</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>sem resposta</translation>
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
        <translation>funciona em quase todo lugar</translation>
    </message>
    <message>
        <source>vCard 4.0</source>
        <translation>vCard 4.0</translation>
    </message>
    <message>
        <source>vCard 2.1 — older phones and car kits</source>
        <translation>vCard 2.1 — celulares antigos e kits automotivos</translation>
    </message>
    <message>
        <source>One file per contact</source>
        <translation>Um arquivo por contato</translation>
    </message>
</context>
<context>
    <name>ExportJob</name>
    <message>
        <source>No address book to read</source>
        <translation>Nenhum catálogo de endereços para ler</translation>
    </message>
    <message>
        <source>its card cannot be written: %1</source>
        <translation>o cartão não pode ser gravado: %1</translation>
    </message>
    <message>
        <source>The written file does not hold what was meant: %1</source>
        <translation>O arquivo gravado não contém o que deveria: %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>1 contact</source>
        <translation>1 contato</translation>
    </message>
    <message>
        <source>%1 contacts</source>
        <translation>%1 contatos</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>verificado</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>não verificado</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>não está mais no catálogo de endereços</translation>
    </message>
    <message>
        <source>card unreadable</source>
        <translation>cartão ilegível</translation>
    </message>
    <message>
        <source>%1 left out: %2</source>
        <translation>%1 deixados de fora: %2</translation>
    </message>
    <message>
        <source>Could not make the archive: %1</source>
        <translation>Não foi possível criar o arquivo compactado: %1</translation>
    </message>
    <message>
        <source>1 possible duplicate</source>
        <translation>1 possível duplicata</translation>
    </message>
    <message>
        <source>%1 possible duplicates</source>
        <translation>%1 possíveis duplicatas</translation>
    </message>
    <message>
        <source>1 exact duplicate left out</source>
        <translation>1 duplicata exata deixada de fora</translation>
    </message>
    <message>
        <source>%1 exact duplicates left out</source>
        <translation>%1 duplicatas exatas deixadas de fora</translation>
    </message>
    <message>
        <source>1 exact duplicate kept</source>
        <translation>1 duplicata exata mantida</translation>
    </message>
    <message>
        <source>%1 exact duplicates kept</source>
        <translation>%1 duplicatas exatas mantidas</translation>
    </message>
    <message>
        <source>1 property kept as X-</source>
        <translation>1 propriedade mantida como X-</translation>
    </message>
    <message>
        <source>%1 properties kept as X-</source>
        <translation>%1 propriedades mantidas como X-</translation>
    </message>
    <message>
        <source>1 photo left out</source>
        <translation>1 foto deixada de fora</translation>
    </message>
    <message>
        <source>%1 photos left out</source>
        <translation>%1 fotos deixadas de fora</translation>
    </message>
    <message>
        <source>same phone number and e-mail address</source>
        <translation>mesmo número de telefone e e-mail</translation>
    </message>
    <message>
        <source>same phone number</source>
        <translation>mesmo número de telefone</translation>
    </message>
    <message>
        <source>same e-mail address</source>
        <translation>mesmo e-mail</translation>
    </message>
    <message>
        <source>%1 and %2: %3</source>
        <translation>%1 e %2: %3</translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>Enjoying %1?</source>
        <translation>Está gostando do %1?</translation>
    </message>
    <message>
        <source>Your answer helps us make %1 better.</source>
        <translation>Sua resposta nos ajuda a melhorar o %1.</translation>
    </message>
    <message>
        <source>Yes, I like it</source>
        <translation>Sim, estou gostando</translation>
    </message>
    <message>
        <source>Not really</source>
        <translation>Não muito</translation>
    </message>
</context>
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
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Limpar texto</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contatos</translation>
    </message>
    <message>
        <source>Permission required</source>
        <translation>Permissão necessária</translation>
    </message>
    <message>
        <source>Pellumo needs access to your contacts in order to work. Please revise your permission settings and try again.</source>
        <translation>O Pellumo precisa de acesso aos seus contatos para funcionar. Revise suas permissões e tente novamente.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Configurações</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>It was not possible to export these contacts. try again.</source>
        <translation>Não foi possível exportar estes contatos. Tente novamente.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>MenuViewModel</name>
    <message>
        <source>No address book to read</source>
        <translation>Nenhuma agenda para ler</translation>
    </message>
    <message>
        <source>Export selected</source>
        <translation>Exportar selecionados</translation>
    </message>
    <message numerus="yes">
        <source>Export %n selected</source>
        <translation>
            <numerusform>Exportar %n contato</numerusform>
            <numerusform>Exportar %n contatos</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportando %1 de %2</translation>
    </message>
    <message>
        <source>The file could not be made</source>
        <translation>Não foi possível criar o arquivo</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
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
    <name>ReviewPrompt</name>
    <message>
        <source>Rate %1</source>
        <translation>Avaliar o %1</translation>
    </message>
    <message>
        <source>Tap a star to rate it in the software centre.</source>
        <translation>Toque em uma estrela para avaliar o app na central de programas.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>1 star</source>
        <translation>1 estrela</translation>
    </message>
    <message>
        <source>%1 stars</source>
        <translation>%1 estrelas</translation>
    </message>
</context>
<context>
    <name>SampleContactStore</name>
    <message>
        <source>The sample book has no contact %1</source>
        <translation>A agenda de exemplo não tem o contato %1</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save Contacts</source>
        <translation>Salvar contatos</translation>
    </message>
    <message>
        <source>Up to the folder above</source>
        <translation>Subir para a pasta acima</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Pasta: %1</translation>
    </message>
    <message>
        <source>Folders and files</source>
        <translation>Pastas e arquivos</translation>
    </message>
    <message>
        <source>%1, folder</source>
        <translation>%1, pasta</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>No folders or vCard files here</source>
        <translation>Nenhuma pasta ou arquivo vCard aqui</translation>
    </message>
    <message>
        <source>This folder is empty</source>
        <translation>Esta pasta está vazia</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>Arquivos vCard (*.vcf)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos os arquivos</translation>
    </message>
    <message>
        <source>“%1” already exists here. Save again to replace it.</source>
        <translation>“%1” já existe aqui. Salve de novo para substituí-lo.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>SettingsLink</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>More apps</source>
        <translation>Mais aplicativos</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>vCard file</source>
        <translation>Arquivo vCard</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save Contacts</source>
        <translation>Salvar contatos</translation>
    </message>
    <message>
        <source>%1 stopped unexpectedly</source>
        <translation>%1 parou inesperadamente</translation>
    </message>
    <message>
        <source>the file could not be found</source>
        <translation>o arquivo não foi encontrado</translation>
    </message>
    <message>
        <source>no program to handle it is set up on this system</source>
        <translation>nenhum programa está configurado para isso neste sistema</translation>
    </message>
    <message>
        <source>the action failed</source>
        <translation>a ação falhou</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>código de saída %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 falhou: %2</translation>
    </message>
    <message>
        <source>Save to…</source>
        <translation>Salvar em…</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Abrir com…</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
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
        <translation>%1 não está instalado</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>Não foi possível iniciar %1: %2</translation>
    </message>
    <message>
        <source>No KDE Connect device is reachable</source>
        <translation>Nenhum dispositivo do KDE Connect está acessível</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Não foi possível ler %1: %2</translation>
    </message>
    <message>
        <source>There is no clipboard</source>
        <translation>Não há área de transferência</translation>
    </message>
    <message>
        <source>Choose a place on this computer to save to</source>
        <translation>Escolha um local neste computador para salvar</translation>
    </message>
    <message>
        <source>Share %1</source>
        <translation>Compartilhar %1</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Ocultar detalhes</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalhes</translation>
    </message>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Nenhum aplicativo de e-mail está configurado neste computador</translation>
    </message>
    <message>
        <source>Your mail app could not take the file</source>
        <translation>Seu aplicativo de e-mail não conseguiu receber o arquivo</translation>
    </message>
    <message>
        <source>No app on this computer opens vCard files</source>
        <translation>Nenhum aplicativo deste computador abre arquivos vCard</translation>
    </message>
    <message>
        <source>The app for vCard files could not open them</source>
        <translation>O aplicativo de arquivos vCard não conseguiu abri-los</translation>
    </message>
    <message>
        <source>KDE Connect could not send the file</source>
        <translation>O KDE Connect não conseguiu enviar o arquivo</translation>
    </message>
    <message>
        <source>The file could not be sent over Bluetooth</source>
        <translation>Não foi possível enviar o arquivo por Bluetooth</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Algo deu errado</translation>
    </message>
    <message>
        <source>kdeconnect-cli --list-available listed no device</source>
        <translation>kdeconnect-cli --list-available não listou nenhum dispositivo</translation>
    </message>
    <message>
        <source>The contacts could not be copied</source>
        <translation>Não foi possível copiar os contatos</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Not a local file: %1</source>
        <translation>Não é um arquivo local: %1</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>Não foi possível salvar o arquivo</translation>
    </message>
    <message>
        <source>The file could not be saved there</source>
        <translation>Não foi possível salvar o arquivo ali</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>Arquivos vCard</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos os arquivos</translation>
    </message>
    <message>
        <source>Shows who was left out</source>
        <translation>Mostra quem foi deixado de fora</translation>
    </message>
    <message>
        <source>vCard files, one per contact</source>
        <translation>Arquivos vCard, um por contato</translation>
    </message>
    <message>
        <source>Shows the contacts that may be the same person</source>
        <translation>Mostra os contatos que podem ser a mesma pessoa</translation>
    </message>
    <message>
        <source>Format: %1</source>
        <translation>Formato: %1</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>%1 with photos · %2 without</source>
        <translation>%1 com fotos · %2 sem</translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportando %1 de %2</translation>
    </message>
    <message>
        <source>Keep exact duplicates</source>
        <translation>Manter duplicatas exatas</translation>
    </message>
    <message>
        <source>Copies that differ only in ID, revision or source app</source>
        <translation>Cópias que diferem apenas no ID, na revisão ou no app de origem</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Nenhum aplicativo de e-mail está configurado neste computador</translation>
    </message>
    <message>
        <source>No web browser is set up on this computer</source>
        <translation>Nenhum navegador está configurado neste computador</translation>
    </message>
    <message>
        <source>No software centre is set up on this computer</source>
        <translation>Nenhuma central de programas está configurada neste computador</translation>
    </message>
    <message>
        <source>No app on this computer can open this link</source>
        <translation>Nenhum aplicativo deste computador pode abrir este link</translation>
    </message>
</context>
<context>
    <name>VcfFileContactStore</name>
    <message>
        <source>%1 is a folder; use vdir: for a folder of vCards</source>
        <translation>%1 é uma pasta; use vdir: para uma pasta de vCards</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Não é possível ler %1: %2</translation>
    </message>
    <message>
        <source>%1 changed since it was read; open the address book again</source>
        <translation>%1 mudou desde que foi lido; abra a agenda novamente</translation>
    </message>
</context>
<context>
    <name>VdirContactStore</name>
    <message>
        <source>The address book folder %1 does not exist</source>
        <translation>A pasta da agenda %1 não existe</translation>
    </message>
    <message>
        <source>%1 is not a folder; use file: for a single vCard file</source>
        <translation>%1 não é uma pasta; use file: para um único arquivo vCard</translation>
    </message>
    <message>
        <source>The address book folder %1 cannot be read: permission denied</source>
        <translation>A pasta da agenda %1 não pode ser lida: permissão negada</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="vanished">Não é possível ler %1: %2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation type="vanished">%1 está vazio</translation>
    </message>
</context>
</TS>
