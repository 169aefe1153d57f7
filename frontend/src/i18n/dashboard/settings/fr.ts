// The French texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const fr: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Parametres d’affichage',
  settingsGeneralTitle: 'Parametres generaux',
  settingsNightTitle: 'Mode nuit',
  settingsNightDesc: 'Interface style verre avec eclairage discret',
  settingsNightSwitchAria: 'Basculer le mode nuit',
  settingsLangTitle: 'Langue',
  settingsLangDesc: 'Choisissez la langue de l’interface (enregistree sur cet appareil)',
  settingsLangChipAr: 'العربية',
  settingsLangChipFr: 'Francais',
  settingsLangChipEn: 'English',
  settingsLangChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Comptes et acces',

  // Backup panel of the settings section
  settingsDbBackupTitle: 'Sauvegarde de la base',
  settingsDbBackupDesc:
    'Export portable (.tvb) — restaurable apres MAJ ou sur un autre PC. Sa cle voyage dans le fichier : quiconque l a peut l ouvrir, gardez-le en lieu sur. Import accepte .tvb ou ancien .db.',
  settingsDbBackupFileFilter: 'Sauvegarde Tolvane portable (cle incluse)',
  settingsDbBackupLegacyFilter: 'Ancienne base SQLite',
  settingsDbBackupExportBtn: 'Exporter (.tvb)',
  settingsDbBackupImportBtn: 'Importer',
  settingsDbBackupImportConfirm:
    'Toutes les donnees actuelles seront remplacees par le contenu du fichier de sauvegarde. Continuer ?',
  settingsDbBackupExportSuccess: (path: string) =>
    `Sauvegarde enregistree :\n${path}`,
  settingsDbBackupImportSuccess: 'Base de donnees restauree avec succes.',
  settingsDbBackupExportError: 'Impossible d exporter la base. Reessayez.',
  settingsDbBackupImportError: 'Import impossible. Verifiez le fichier (.tvb ou .db) et reessayez.',
  settingsDbBackupHealthNone: 'ATTENTION : aucune sauvegarde n existe — vos donnees ne sont pas protegees.',
  settingsDbBackupHealthStale: (hours: number) =>
    `ATTENTION : derniere sauvegarde il y a ${formatInteger(hours)} h — verifiez l espace disque.`,
  settingsDbBackupHealthOk: (hours: number) =>
    `Derniere sauvegarde il y a ${formatInteger(hours)} h.`,
  settingsDbBackupExternalTitle: 'Copie hors du disque C:',
  settingsDbBackupExternalDesc:
    'Choisissez un disque externe, une cle USB ou un dossier reseau. Sans lui, toutes les sauvegardes restent sur le meme disque que la base : une seule panne les emporte toutes.',
  settingsDbBackupExternalNone:
    'ATTENTION : aucun dossier externe — toutes les copies sont sur le meme disque que la base.',
  settingsDbBackupExternalSameDisk:
    'ATTENTION : le dossier choisi est sur le meme disque — il ne protege ni d une panne, ni d un rancongiciel, ni d un vol.',
  settingsDbBackupExternalUnreachable: (dir: string) =>
    `ATTENTION : dossier injoignable actuellement : ${dir} — verifiez que le support est branche.`,
  settingsDbBackupExternalOk: (dir: string, hours: number) =>
    `Copie externe il y a ${formatInteger(hours)} h dans : ${dir}`,
  settingsDbBackupExternalNever: (dir: string) =>
    `ATTENTION : aucune copie produite pour l instant dans : ${dir}`,
  settingsDbBackupExternalChooseBtn: 'Choisir un dossier',
  settingsDbBackupExternalClearBtn: 'Retirer',
  settingsDbBackupExternalSetError: (message: string) =>
    `Dossier inutilisable : ${message}`,
  settingsDbBackupHealthUnknown:
    "État des sauvegardes indisponible. Cela ne veut PAS dire qu'elles sont à jour — vérifiez-les.",
  settingsDbBackupServerManaged: 'Les sauvegardes sont gérées sur le poste serveur. Cet état est celui du serveur.',

  // Update panel and the back-up-first dialog
  settingsUpdateTitle: 'Mise a jour',
  settingsUpdateDesc: 'Verifier et installer une nouvelle version sans perdre vos donnees',
  settingsUpdateUnknown: 'Indisponible',
  settingsUpdateRefreshAria: 'Verifier les mises a jour',
  settingsUpdateUpToDateLabel: (current: string) =>
    `Version ${current} — a jour`,
  settingsUpdateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} disponible`,
  settingsUpdateInstallBtn: 'Installer la mise a jour',
  settingsUpdateInstalling: 'Telechargement…',
  settingsUpdateInstallError: 'Echec de la mise a jour',
  settingsUpdateBackupTitle: 'Sauvegardez vos donnees avant la mise a jour',
  settingsUpdateBackupWarning:
    'Avant d installer la mise a jour, enregistrez une copie de vos donnees. Cela vous protege de toute perte.',
  settingsUpdateBackupAutoNote:
    'Une sauvegarde automatique est aussi creee, mais une copie externe est fortement conseillee.',
  settingsUpdateBackupInstructionsTitle: 'Comment faire :',
  settingsUpdateBackupStep1:
    '1. Cliquez sur « Sauvegarder mes donnees maintenant » et choisissez un emplacement (ex : Documents).',
  settingsUpdateBackupStep2: '2. Copiez le fichier obtenu (.tvb) sur une cle USB ou dans le cloud.',
  settingsUpdateBackupStep3: '3. Pour restaurer plus tard : Reglages -> Sauvegarde -> Restaurer.',
  settingsUpdateBackupNowBtn: 'Sauvegarder mes donnees maintenant',
  settingsUpdateBackupSaving: 'Sauvegarde en cours…',
  settingsUpdateBackupDoneLabel: (path: string) =>
    `Sauvegarde enregistree ✓ : ${path}`,
  settingsUpdateBackupErrorLabel: 'Echec de la sauvegarde',
  settingsUpdateBackupHaveCheckbox: 'J ai deja une sauvegarde recente de mes donnees',
  settingsUpdateBackupContinueBtn: 'Installer maintenant',

  // Network panel of the settings section
  settingsNetworkUnavailable: 'Indisponible',
  settingsNetworkRefresh: 'Actualiser',
  settingsNetworkTitle: 'Reseau multi-postes',
  settingsNetworkServer: 'Serveur (DB)',
  settingsNetworkClient: 'Client',
  settingsNetworkServerIp: 'IP serveur',
  settingsNetworkPostNumber: 'N° poste',
  settingsNetworkPostLabel: 'Nom du poste',
  settingsNetworkConfigured: 'Configure',
  settingsNetworkSaved: 'Configuration reseau enregistree.',
  settingsNetworkTest: 'Tester',
  settingsNetworkSave: 'Enregistrer',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  settingsNetworkStationsLine: (count: number) =>
    `Postes du magasin : ${formatInteger(count)}`,
  settingsNetworkStationCount: 'Nombre de postes',
  settingsNetworkShopName: 'Nom du magasin',
  settingsNetworkTokenTitle: 'Jeton réseau',
  settingsNetworkTokenHint: 'À saisir sur chaque poste client.',
  settingsNetworkTokenNone: 'Pas encore de jeton : il est créé au premier enregistrement en serveur.',
  settingsNetworkTokenCopy: 'Copier',
  settingsNetworkTokenCopied: 'Jeton copié.',
  settingsNetworkTokenCopyFailed: 'Copie impossible : sélectionnez le jeton et copiez-le à la main.',
  settingsNetworkTokenNew: 'Nouveau jeton',
  settingsNetworkTokenNewTitle: 'Générer un nouveau jeton ?',
  settingsNetworkTokenNewMessage: 'Les postes clients perdront la connexion jusqu’à ce que le nouveau jeton y soit saisi.',
  settingsNetworkTokenNewConfirm: 'Générer',
  settingsNetworkTokenNewDone: 'Nouveau jeton enregistré : saisissez-le sur chaque poste client.',
  settingsNetworkTokenInput: 'Jeton du poste serveur',
  settingsNetworkTokenInputHint: 'Laissez vide pour garder le jeton enregistré.',

  // Store profile panel of the settings section
  settingsStoreProfileTitle: 'Informations magasin',
  settingsStoreProfileDesc:
    'Nom, identifiants fiscaux, adresse, téléphone et logo — utilisés plus tard sur factures, bons et tickets.',
  settingsStoreProfileHint:
    'Enregistré sur cet appareil lorsque vous cliquez sur Enregistrer. Liaison aux documents à venir.',
  settingsStoreProfileSaveBtn: 'Enregistrer',
  settingsStoreProfileSaved: 'Enregistré',
  settingsStoreProfileLoadError: (message: string) =>
    `Impossible de charger le profil du magasin (${message}). Le formulaire n'est pas affiché : rempli à vide, un enregistrement effacerait vos informations. Réessayez.`,
  settingsStoreProfileRetry: 'Réessayer',
  settingsStoreProfileFieldStoreName: 'Nom du magasin',
  settingsStoreProfileFieldNif: 'NIF',
  settingsStoreProfileFieldRc: 'RC',
  settingsStoreProfileFieldAi: 'AI',
  settingsStoreProfileFieldNis: 'NIS',
  settingsStoreProfileFieldAddress: 'Adresse',
  settingsStoreProfileFieldPhone: 'Téléphone',
  settingsStoreProfileFieldEmail: 'E-mail',
  settingsStoreProfileFieldFax: 'Fax',
  settingsStoreProfileFieldLogo: 'Logo',
  settingsStoreProfilePhStoreName: 'Ex. TechRepair Alger',
  settingsStoreProfileLogoPick: 'Choisir une image',
  settingsStoreProfileLogoRemove: 'Retirer le logo',
  settingsStoreProfileLogoEmpty: 'Aucun logo',
  settingsStoreProfileLogoInvalid: 'Image non valide.',
  settingsStoreProfileLogoTooLarge: 'Image trop volumineuse (max. 2 Mo).',
};
