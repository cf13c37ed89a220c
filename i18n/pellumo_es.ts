<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AppPermissionsPage</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>ALLOW %1 TO ACCESS</source>
        <translation>PERMITIR A %1 ACCEDER A</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contactos</translation>
    </message>
    <message>
        <source>Access to contacts is restricted on this device and cannot be changed here.</source>
        <translation>El acceso a los contactos está restringido en este dispositivo y no se puede cambiar aquí.</translation>
    </message>
    <message>
        <source>%1 can read your contacts.</source>
        <translation>%1 puede leer tus contactos.</translation>
    </message>
    <message>
        <source>%1 can read some of your contacts.</source>
        <translation>%1 puede leer algunos de tus contactos.</translation>
    </message>
    <message>
        <source>%1 cannot read your contacts.</source>
        <translation>%1 no puede leer tus contactos.</translation>
    </message>
</context>
<context>
    <name>ConsentDialog</name>
    <message>
        <source>“%1” would like to access your contacts</source>
        <translation>«%1» quiere acceder a tus contactos</translation>
    </message>
    <message>
        <source>Don’t Allow</source>
        <translation>No permitir</translation>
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
        <translation>su tarjeta ya no se puede leer</translation>
    </message>
    <message>
        <source>Nothing to export</source>
        <translation>Nada que exportar</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>1 contact left out: %1</source>
        <translation>1 contacto omitido: %1</translation>
    </message>
    <message>
        <source>%1 contacts left out: %2</source>
        <translation>%1 contactos omitidos: %2</translation>
    </message>
</context>
<context>
    <name>ContactStore</name>
    <message>
        <source>its card is empty</source>
        <translation>su tarjeta está vacía</translation>
    </message>
    <message>
        <source>Unknown address book &quot;%1&quot;: use eds:, eds:&lt;source uid&gt;, vdir:&lt;folder&gt;, file:&lt;path&gt; or sample</source>
        <translation>Libreta de direcciones desconocida «%1»: usa eds:, eds:&lt;uid de origen&gt;, vdir:&lt;carpeta&gt;, file:&lt;ruta&gt; o sample</translation>
    </message>
</context>
<context>
    <name>ContactsAccess</name>
    <message>
        <source>Pellumo lists your contacts so that you can pick the ones to export to a vCard file. They stay on this device unless you share that file.</source>
        <translation>Pellumo muestra tus contactos para que elijas los que quieres exportar a un archivo vCard. Se quedan en este dispositivo a menos que compartas ese archivo.</translation>
    </message>
    <message>
        <source>There is no window to ask for access in</source>
        <translation>No hay ninguna ventana en la que pedir acceso</translation>
    </message>
    <message>
        <source>The question was closed without an answer</source>
        <translation>La pregunta se cerró sin respuesta</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>No name</source>
        <translation>Sin nombre</translation>
    </message>
</context>
<context>
    <name>EdsContactStore</name>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>The address book service is not available: %1</source>
        <translation>El servicio de libreta de direcciones no está disponible: %1</translation>
    </message>
    <message>
        <source>The address book service has no address book &quot;%1&quot;</source>
        <translation>El servicio de libreta de direcciones no tiene la libreta «%1»</translation>
    </message>
    <message>
        <source>Cannot open the address book: %1</source>
        <translation>No se puede abrir la libreta de direcciones: %1</translation>
    </message>
    <message>
        <source>Reading the address book failed: %1</source>
        <translation>No se pudo leer la libreta de direcciones: %1</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>ya no está en la libreta de direcciones</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>sin respuesta</translation>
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
        <translation>funciona casi en todas partes</translation>
    </message>
    <message>
        <source>vCard 4.0</source>
        <translation>vCard 4.0</translation>
    </message>
    <message>
        <source>vCard 2.1 — older phones and car kits</source>
        <translation>vCard 2.1 — móviles antiguos y kits de coche</translation>
    </message>
    <message>
        <source>One file per contact</source>
        <translation>Un archivo por contacto</translation>
    </message>
</context>
<context>
    <name>ExportJob</name>
    <message>
        <source>No address book to read</source>
        <translation>No hay ninguna libreta de direcciones que leer</translation>
    </message>
    <message>
        <source>its card cannot be written: %1</source>
        <translation>su tarjeta no se puede escribir: %1</translation>
    </message>
    <message>
        <source>The written file does not hold what was meant: %1</source>
        <translation>El archivo escrito no contiene lo previsto: %1</translation>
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
        <translation>1 contacto</translation>
    </message>
    <message>
        <source>%1 contacts</source>
        <translation>%1 contactos</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>comprobado</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>sin comprobar</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>ya no está en la libreta de direcciones</translation>
    </message>
    <message>
        <source>card unreadable</source>
        <translation>tarjeta ilegible</translation>
    </message>
    <message>
        <source>%1 left out: %2</source>
        <translation>%1 omitidos: %2</translation>
    </message>
    <message>
        <source>Could not make the archive: %1</source>
        <translation>No se pudo crear el archivo comprimido: %1</translation>
    </message>
    <message>
        <source>1 possible duplicate</source>
        <translation>1 posible duplicado</translation>
    </message>
    <message>
        <source>%1 possible duplicates</source>
        <translation>%1 posibles duplicados</translation>
    </message>
    <message>
        <source>1 exact duplicate left out</source>
        <translation>1 duplicado exacto omitido</translation>
    </message>
    <message>
        <source>%1 exact duplicates left out</source>
        <translation>%1 duplicados exactos omitidos</translation>
    </message>
    <message>
        <source>1 exact duplicate kept</source>
        <translation>1 duplicado exacto conservado</translation>
    </message>
    <message>
        <source>%1 exact duplicates kept</source>
        <translation>%1 duplicados exactos conservados</translation>
    </message>
    <message>
        <source>1 property kept as X-</source>
        <translation>1 propiedad conservada como X-</translation>
    </message>
    <message>
        <source>%1 properties kept as X-</source>
        <translation>%1 propiedades conservadas como X-</translation>
    </message>
    <message>
        <source>1 photo left out</source>
        <translation>1 foto omitida</translation>
    </message>
    <message>
        <source>%1 photos left out</source>
        <translation>%1 fotos omitidas</translation>
    </message>
    <message>
        <source>same phone number and e-mail address</source>
        <translation>mismo número de teléfono y correo electrónico</translation>
    </message>
    <message>
        <source>same phone number</source>
        <translation>mismo número de teléfono</translation>
    </message>
    <message>
        <source>same e-mail address</source>
        <translation>mismo correo electrónico</translation>
    </message>
    <message>
        <source>%1 and %2: %3</source>
        <translation>%1 y %2: %3</translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>Enjoying %1?</source>
        <translation>¿Te gusta %1?</translation>
    </message>
    <message>
        <source>Your answer helps us make %1 better.</source>
        <translation>Tu respuesta nos ayuda a mejorar %1.</translation>
    </message>
    <message>
        <source>Yes, I like it</source>
        <translation>Sí, me gusta</translation>
    </message>
    <message>
        <source>Not really</source>
        <translation>No mucho</translation>
    </message>
</context>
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
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Borrar texto</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contactos</translation>
    </message>
    <message>
        <source>Permission required</source>
        <translation>Permiso necesario</translation>
    </message>
    <message>
        <source>Pellumo needs access to your contacts in order to work. Please revise your permission settings and try again.</source>
        <translation>Pellumo necesita acceso a tus contactos para funcionar. Revisa tus permisos e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Ajustes</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>It was not possible to export these contacts. try again.</source>
        <translation>No se han podido exportar estos contactos. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation>No hay ninguna libreta de direcciones que leer</translation>
    </message>
    <message>
        <source>Export selected</source>
        <translation>Exportar selección</translation>
    </message>
    <message numerus="yes">
        <source>Export %n selected</source>
        <translation>
            <numerusform>Exportar %n contacto</numerusform>
            <numerusform>Exportar %n contactos</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportando %1 de %2</translation>
    </message>
    <message>
        <source>The file could not be made</source>
        <translation>No se pudo crear el archivo</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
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
    <name>ReviewPrompt</name>
    <message>
        <source>Rate %1</source>
        <translation>Valorar %1</translation>
    </message>
    <message>
        <source>Tap a star to rate it in the software centre.</source>
        <translation>Toca una estrella para valorar la aplicación en el centro de software.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>1 star</source>
        <translation>1 estrella</translation>
    </message>
    <message>
        <source>%1 stars</source>
        <translation>%1 estrellas</translation>
    </message>
</context>
<context>
    <name>SampleContactStore</name>
    <message>
        <source>The sample book has no contact %1</source>
        <translation>La libreta de ejemplo no tiene el contacto %1</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save Contacts</source>
        <translation>Guardar contactos</translation>
    </message>
    <message>
        <source>Up to the folder above</source>
        <translation>Subir a la carpeta superior</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Carpeta: %1</translation>
    </message>
    <message>
        <source>Folders and files</source>
        <translation>Carpetas y archivos</translation>
    </message>
    <message>
        <source>%1, folder</source>
        <translation>%1, carpeta</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>No folders or vCard files here</source>
        <translation>No hay carpetas ni archivos vCard aquí</translation>
    </message>
    <message>
        <source>This folder is empty</source>
        <translation>Esta carpeta está vacía</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre del archivo</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>Archivos vCard (*.vcf)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>“%1” already exists here. Save again to replace it.</source>
        <translation>«%1» ya existe aquí. Vuelve a guardar para reemplazarlo.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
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
        <translation>Ajustes</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>More apps</source>
        <translation>Más aplicaciones</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>vCard file</source>
        <translation>Archivo vCard</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save Contacts</source>
        <translation>Guardar contactos</translation>
    </message>
    <message>
        <source>%1 stopped unexpectedly</source>
        <translation>%1 se detuvo de forma inesperada</translation>
    </message>
    <message>
        <source>the file could not be found</source>
        <translation>no se encontró el archivo</translation>
    </message>
    <message>
        <source>no program to handle it is set up on this system</source>
        <translation>no hay ningún programa configurado para ello en este sistema</translation>
    </message>
    <message>
        <source>the action failed</source>
        <translation>la acción falló</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>código de salida %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 falló: %2</translation>
    </message>
    <message>
        <source>Save to…</source>
        <translation>Guardar en…</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Abrir con…</translation>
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
        <translation>%1 no está instalado</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>No se pudo iniciar %1: %2</translation>
    </message>
    <message>
        <source>No KDE Connect device is reachable</source>
        <translation>No hay ningún dispositivo de KDE Connect accesible</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>No se pudo leer %1: %2</translation>
    </message>
    <message>
        <source>There is no clipboard</source>
        <translation>No hay portapapeles</translation>
    </message>
    <message>
        <source>Choose a place on this computer to save to</source>
        <translation>Elige un lugar de este ordenador donde guardar</translation>
    </message>
    <message>
        <source>Share %1</source>
        <translation>Compartir %1</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Ocultar detalles</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>No hay ninguna aplicación de correo configurada en este ordenador</translation>
    </message>
    <message>
        <source>Your mail app could not take the file</source>
        <translation>Tu aplicación de correo no pudo recibir el archivo</translation>
    </message>
    <message>
        <source>No app on this computer opens vCard files</source>
        <translation>Ninguna aplicación de este ordenador abre archivos vCard</translation>
    </message>
    <message>
        <source>The app for vCard files could not open them</source>
        <translation>La aplicación de archivos vCard no pudo abrirlos</translation>
    </message>
    <message>
        <source>KDE Connect could not send the file</source>
        <translation>KDE Connect no pudo enviar el archivo</translation>
    </message>
    <message>
        <source>The file could not be sent over Bluetooth</source>
        <translation>No se pudo enviar el archivo por Bluetooth</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Algo salió mal</translation>
    </message>
    <message>
        <source>kdeconnect-cli --list-available listed no device</source>
        <translation>kdeconnect-cli --list-available no listó ningún dispositivo</translation>
    </message>
    <message>
        <source>The contacts could not be copied</source>
        <translation>No se pudieron copiar los contactos</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Not a local file: %1</source>
        <translation>No es un archivo local: %1</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>No se pudo guardar el archivo</translation>
    </message>
    <message>
        <source>The file could not be saved there</source>
        <translation>No se pudo guardar el archivo ahí</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>Archivos vCard</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>Shows who was left out</source>
        <translation>Muestra quién se omitió</translation>
    </message>
    <message>
        <source>vCard files, one per contact</source>
        <translation>Archivos vCard, uno por contacto</translation>
    </message>
    <message>
        <source>Shows the contacts that may be the same person</source>
        <translation>Muestra los contactos que pueden ser la misma persona</translation>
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
        <translation>%1 con fotos · %2 sin ellas</translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportando %1 de %2</translation>
    </message>
    <message>
        <source>Keep exact duplicates</source>
        <translation>Conservar duplicados exactos</translation>
    </message>
    <message>
        <source>Copies that differ only in ID, revision or source app</source>
        <translation>Copias que solo difieren en el ID, la revisión o la app de origen</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>No hay ninguna aplicación de correo configurada en este ordenador</translation>
    </message>
    <message>
        <source>No web browser is set up on this computer</source>
        <translation>No hay ningún navegador web configurado en este ordenador</translation>
    </message>
    <message>
        <source>No software centre is set up on this computer</source>
        <translation>No hay ningún centro de software configurado en este ordenador</translation>
    </message>
    <message>
        <source>No app on this computer can open this link</source>
        <translation>Ninguna aplicación de este ordenador puede abrir este enlace</translation>
    </message>
</context>
<context>
    <name>VcfFileContactStore</name>
    <message>
        <source>%1 is a folder; use vdir: for a folder of vCards</source>
        <translation>%1 es una carpeta; usa vdir: para una carpeta de vCards</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>No se puede leer %1: %2</translation>
    </message>
    <message>
        <source>%1 changed since it was read; open the address book again</source>
        <translation>%1 cambió desde que se leyó; vuelve a abrir la libreta de direcciones</translation>
    </message>
</context>
<context>
    <name>VdirContactStore</name>
    <message>
        <source>The address book folder %1 does not exist</source>
        <translation>La carpeta de la libreta de direcciones %1 no existe</translation>
    </message>
    <message>
        <source>%1 is not a folder; use file: for a single vCard file</source>
        <translation>%1 no es una carpeta; usa file: para un único archivo vCard</translation>
    </message>
    <message>
        <source>The address book folder %1 cannot be read: permission denied</source>
        <translation>No se puede leer la carpeta de la libreta de direcciones %1: permiso denegado</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="vanished">No se puede leer %1: %2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation type="vanished">%1 está vacío</translation>
    </message>
</context>
</TS>
