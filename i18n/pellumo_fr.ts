<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AppPermissionsPage</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>ALLOW %1 TO ACCESS</source>
        <translation>AUTORISER %1 À ACCÉDER À</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Access to contacts is restricted on this device and cannot be changed here.</source>
        <translation>L’accès aux contacts est restreint sur cet appareil et ne peut pas être modifié ici.</translation>
    </message>
    <message>
        <source>%1 can read your contacts.</source>
        <translation>%1 peut lire vos contacts.</translation>
    </message>
    <message>
        <source>%1 can read some of your contacts.</source>
        <translation>%1 peut lire une partie de vos contacts.</translation>
    </message>
    <message>
        <source>%1 cannot read your contacts.</source>
        <translation>%1 ne peut pas lire vos contacts.</translation>
    </message>
</context>
<context>
    <name>ConsentDialog</name>
    <message>
        <source>“%1” would like to access your contacts</source>
        <translation>« %1 » souhaite accéder à vos contacts</translation>
    </message>
    <message>
        <source>Don’t Allow</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
</context>
<context>
    <name>ContactExporter</name>
    <message>
        <source>its card can no longer be read</source>
        <translation>sa fiche ne peut plus être lue</translation>
    </message>
    <message>
        <source>Nothing to export</source>
        <translation>Rien à exporter</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 autres</translation>
    </message>
    <message>
        <source>1 contact left out: %1</source>
        <translation>1 contact omis : %1</translation>
    </message>
    <message>
        <source>%1 contacts left out: %2</source>
        <translation>%1 contacts omis : %2</translation>
    </message>
</context>
<context>
    <name>ContactStore</name>
    <message>
        <source>its card is empty</source>
        <translation>sa fiche est vide</translation>
    </message>
    <message>
        <source>Unknown address book &quot;%1&quot;: use eds:, eds:&lt;source uid&gt;, vdir:&lt;folder&gt;, file:&lt;path&gt; or sample</source>
        <translation>Carnet d’adresses inconnu « %1 » : utilisez eds:, eds:&lt;uid de la source&gt;, vdir:&lt;dossier&gt;, file:&lt;chemin&gt; ou sample</translation>
    </message>
</context>
<context>
    <name>ContactsAccess</name>
    <message>
        <source>Pellumo lists your contacts so that you can pick the ones to export to a vCard file. They stay on this device unless you share that file.</source>
        <translation>Pellumo affiche vos contacts pour que vous choisissiez ceux à exporter dans un fichier vCard. Ils restent sur cet appareil tant que vous ne partagez pas ce fichier.</translation>
    </message>
    <message>
        <source>There is no window to ask for access in</source>
        <translation>Aucune fenêtre ne permet de demander l’accès</translation>
    </message>
    <message>
        <source>The question was closed without an answer</source>
        <translation>La question a été fermée sans réponse</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>No name</source>
        <translation>Sans nom</translation>
    </message>
</context>
<context>
    <name>EdsContactStore</name>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>The address book service is not available: %1</source>
        <translation>Le service de carnet d’adresses n’est pas disponible : %1</translation>
    </message>
    <message>
        <source>The address book service has no address book &quot;%1&quot;</source>
        <translation>Le service de carnet d’adresses n’a pas de carnet « %1 »</translation>
    </message>
    <message>
        <source>Cannot open the address book: %1</source>
        <translation>Impossible d’ouvrir le carnet d’adresses : %1</translation>
    </message>
    <message>
        <source>Reading the address book failed: %1</source>
        <translation>La lecture du carnet d’adresses a échoué : %1</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>ne figure plus dans le carnet d’adresses</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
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
        <translation>fonctionne presque partout</translation>
    </message>
    <message>
        <source>vCard 4.0</source>
        <translation>vCard 4.0</translation>
    </message>
    <message>
        <source>vCard 2.1 — older phones and car kits</source>
        <translation>vCard 2.1 — anciens téléphones et kits mains libres de voiture</translation>
    </message>
    <message>
        <source>One file per contact</source>
        <translation>Un fichier par contact</translation>
    </message>
</context>
<context>
    <name>ExportJob</name>
    <message>
        <source>No address book to read</source>
        <translation>Aucun carnet d’adresses à lire</translation>
    </message>
    <message>
        <source>its card cannot be written: %1</source>
        <translation>sa fiche ne peut pas être écrite : %1</translation>
    </message>
    <message>
        <source>The written file does not hold what was meant: %1</source>
        <translation>Le fichier écrit ne contient pas ce qui était prévu : %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>1 contact</source>
        <translation>1 contact</translation>
    </message>
    <message>
        <source>%1 contacts</source>
        <translation>%1 contacts</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>vérifié</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>non vérifié</translation>
    </message>
    <message>
        <source>no longer in the address book</source>
        <translation>n’est plus dans le carnet d’adresses</translation>
    </message>
    <message>
        <source>card unreadable</source>
        <translation>fiche illisible</translation>
    </message>
    <message>
        <source>%1 left out: %2</source>
        <translation>%1 laissés de côté : %2</translation>
    </message>
    <message>
        <source>Could not make the archive: %1</source>
        <translation>Impossible de créer l’archive : %1</translation>
    </message>
    <message>
        <source>1 possible duplicate</source>
        <translation>1 doublon possible</translation>
    </message>
    <message>
        <source>%1 possible duplicates</source>
        <translation>%1 doublons possibles</translation>
    </message>
    <message>
        <source>1 exact duplicate left out</source>
        <translation>1 doublon exact omis</translation>
    </message>
    <message>
        <source>%1 exact duplicates left out</source>
        <translation>%1 doublons exacts omis</translation>
    </message>
    <message>
        <source>1 exact duplicate kept</source>
        <translation>1 doublon exact conservé</translation>
    </message>
    <message>
        <source>%1 exact duplicates kept</source>
        <translation>%1 doublons exacts conservés</translation>
    </message>
    <message>
        <source>1 property kept as X-</source>
        <translation>1 propriété conservée en X-</translation>
    </message>
    <message>
        <source>%1 properties kept as X-</source>
        <translation>%1 propriétés conservées en X-</translation>
    </message>
    <message>
        <source>1 photo left out</source>
        <translation>1 photo omise</translation>
    </message>
    <message>
        <source>%1 photos left out</source>
        <translation>%1 photos omises</translation>
    </message>
    <message>
        <source>same phone number and e-mail address</source>
        <translation>même numéro de téléphone et même adresse e-mail</translation>
    </message>
    <message>
        <source>same phone number</source>
        <translation>même numéro de téléphone</translation>
    </message>
    <message>
        <source>same e-mail address</source>
        <translation>même adresse e-mail</translation>
    </message>
    <message>
        <source>%1 and %2: %3</source>
        <translation>%1 et %2 : %3</translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>Enjoying %1?</source>
        <translation>Vous aimez %1 ?</translation>
    </message>
    <message>
        <source>Your answer helps us make %1 better.</source>
        <translation>Votre réponse nous aide à améliorer %1.</translation>
    </message>
    <message>
        <source>Yes, I like it</source>
        <translation>Oui, j’aime bien</translation>
    </message>
    <message>
        <source>Not really</source>
        <translation>Pas vraiment</translation>
    </message>
</context>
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
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Effacer le texte</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Permission required</source>
        <translation>Autorisation requise</translation>
    </message>
    <message>
        <source>Pellumo needs access to your contacts in order to work. Please revise your permission settings and try again.</source>
        <translation>Pellumo a besoin d’accéder à vos contacts pour fonctionner. Veuillez vérifier vos autorisations et réessayer.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les paramètres</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>It was not possible to export these contacts. try again.</source>
        <translation>Impossible d’exporter ces contacts. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MenuViewModel</name>
    <message>
        <source>No address book to read</source>
        <translation>Aucun carnet d’adresses à lire</translation>
    </message>
    <message>
        <source>Export selected</source>
        <translation>Exporter la sélection</translation>
    </message>
    <message numerus="yes">
        <source>Export %n selected</source>
        <translation>
            <numerusform>Exporter %n contact</numerusform>
            <numerusform>Exporter %n contacts</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportation de %1 sur %2</translation>
    </message>
    <message>
        <source>The file could not be made</source>
        <translation>Le fichier n’a pas pu être créé</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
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
    <name>ReviewPrompt</name>
    <message>
        <source>Rate %1</source>
        <translation>Noter %1</translation>
    </message>
    <message>
        <source>Tap a star to rate it in the software centre.</source>
        <translation>Touchez une étoile pour noter l’application dans la logithèque.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <source>1 star</source>
        <translation>1 étoile</translation>
    </message>
    <message>
        <source>%1 stars</source>
        <translation>%1 étoiles</translation>
    </message>
</context>
<context>
    <name>SampleContactStore</name>
    <message>
        <source>The sample book has no contact %1</source>
        <translation>Le carnet d’exemple n’a pas de contact %1</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save Contacts</source>
        <translation>Enregistrer les contacts</translation>
    </message>
    <message>
        <source>Up to the folder above</source>
        <translation>Vers le dossier parent</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Dossier : %1</translation>
    </message>
    <message>
        <source>Folders and files</source>
        <translation>Dossiers et fichiers</translation>
    </message>
    <message>
        <source>%1, folder</source>
        <translation>%1, dossier</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>No folders or vCard files here</source>
        <translation>Aucun dossier ni fichier vCard ici</translation>
    </message>
    <message>
        <source>This folder is empty</source>
        <translation>Ce dossier est vide</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>Fichiers vCard (*.vcf)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>“%1” already exists here. Save again to replace it.</source>
        <translation>« %1 » existe déjà ici. Enregistrez à nouveau pour le remplacer.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SettingsLink</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>More apps</source>
        <translation>Autres applications</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>vCard file</source>
        <translation>Fichier vCard</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save Contacts</source>
        <translation>Enregistrer les contacts</translation>
    </message>
    <message>
        <source>%1 stopped unexpectedly</source>
        <translation>%1 s’est arrêté de manière inattendue</translation>
    </message>
    <message>
        <source>the file could not be found</source>
        <translation>le fichier est introuvable</translation>
    </message>
    <message>
        <source>no program to handle it is set up on this system</source>
        <translation>aucun programme n’est configuré pour cela sur ce système</translation>
    </message>
    <message>
        <source>the action failed</source>
        <translation>l’action a échoué</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>code de sortie %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 a échoué : %2</translation>
    </message>
    <message>
        <source>Save to…</source>
        <translation>Enregistrer sous…</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Ouvrir avec…</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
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
        <translation>%1 n’est pas installé</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 n’a pas pu être lancé : %2</translation>
    </message>
    <message>
        <source>No KDE Connect device is reachable</source>
        <translation>Aucun appareil KDE Connect n’est joignable</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Impossible de lire %1 : %2</translation>
    </message>
    <message>
        <source>There is no clipboard</source>
        <translation>Il n’y a pas de presse-papiers</translation>
    </message>
    <message>
        <source>Choose a place on this computer to save to</source>
        <translation>Choisissez un emplacement de cet ordinateur où enregistrer</translation>
    </message>
    <message>
        <source>Share %1</source>
        <translation>Partager %1</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Masquer les détails</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Aucune application de messagerie n’est configurée sur cet ordinateur</translation>
    </message>
    <message>
        <source>Your mail app could not take the file</source>
        <translation>Votre application de messagerie n’a pas pu prendre le fichier</translation>
    </message>
    <message>
        <source>No app on this computer opens vCard files</source>
        <translation>Aucune application de cet ordinateur n’ouvre les fichiers vCard</translation>
    </message>
    <message>
        <source>The app for vCard files could not open them</source>
        <translation>L’application des fichiers vCard n’a pas pu les ouvrir</translation>
    </message>
    <message>
        <source>KDE Connect could not send the file</source>
        <translation>KDE Connect n’a pas pu envoyer le fichier</translation>
    </message>
    <message>
        <source>The file could not be sent over Bluetooth</source>
        <translation>Le fichier n’a pas pu être envoyé par Bluetooth</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Un problème est survenu</translation>
    </message>
    <message>
        <source>kdeconnect-cli --list-available listed no device</source>
        <translation>kdeconnect-cli --list-available n’a listé aucun appareil</translation>
    </message>
    <message>
        <source>The contacts could not be copied</source>
        <translation>Les contacts n’ont pas pu être copiés</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Not a local file: %1</source>
        <translation>Pas un fichier local : %1</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>Le fichier n’a pas pu être enregistré</translation>
    </message>
    <message>
        <source>The file could not be saved there</source>
        <translation>Le fichier n’a pas pu être enregistré à cet endroit</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>Fichiers vCard</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>Shows who was left out</source>
        <translation>Montre qui a été laissé de côté</translation>
    </message>
    <message>
        <source>vCard files, one per contact</source>
        <translation>Fichiers vCard, un par contact</translation>
    </message>
    <message>
        <source>Shows the contacts that may be the same person</source>
        <translation>Affiche les contacts qui sont peut-être la même personne</translation>
    </message>
    <message>
        <source>Format: %1</source>
        <translation>Format : %1</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>%1 with photos · %2 without</source>
        <translation>%1 avec photos · %2 sans</translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>Exportation de %1 sur %2</translation>
    </message>
    <message>
        <source>Keep exact duplicates</source>
        <translation>Garder les doublons exacts</translation>
    </message>
    <message>
        <source>Copies that differ only in ID, revision or source app</source>
        <translation>Copies qui ne diffèrent que par l’identifiant, la révision ou l’app d’origine</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>No mail app is set up on this computer</source>
        <translation>Aucune application de messagerie n’est configurée sur cet ordinateur</translation>
    </message>
    <message>
        <source>No web browser is set up on this computer</source>
        <translation>Aucun navigateur web n’est configuré sur cet ordinateur</translation>
    </message>
    <message>
        <source>No software centre is set up on this computer</source>
        <translation>Aucune logithèque n’est configurée sur cet ordinateur</translation>
    </message>
    <message>
        <source>No app on this computer can open this link</source>
        <translation>Aucune application de cet ordinateur ne peut ouvrir ce lien</translation>
    </message>
</context>
<context>
    <name>VcfFileContactStore</name>
    <message>
        <source>%1 is a folder; use vdir: for a folder of vCards</source>
        <translation>%1 est un dossier ; utilisez vdir: pour un dossier de vCards</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Impossible de lire %1 : %2</translation>
    </message>
    <message>
        <source>%1 changed since it was read; open the address book again</source>
        <translation>%1 a changé depuis sa lecture ; rouvrez le carnet d’adresses</translation>
    </message>
</context>
<context>
    <name>VdirContactStore</name>
    <message>
        <source>The address book folder %1 does not exist</source>
        <translation>Le dossier de carnet d’adresses %1 n’existe pas</translation>
    </message>
    <message>
        <source>%1 is not a folder; use file: for a single vCard file</source>
        <translation>%1 n’est pas un dossier ; utilisez file: pour un seul fichier vCard</translation>
    </message>
    <message>
        <source>The address book folder %1 cannot be read: permission denied</source>
        <translation>Le dossier de carnet d’adresses %1 ne peut pas être lu : permission refusée</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="vanished">Impossible de lire %1 : %2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation type="vanished">%1 est vide</translation>
    </message>
</context>
</TS>
