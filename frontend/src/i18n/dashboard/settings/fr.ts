// The French texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const fr: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Parametres d’affichage',
  settingsGeneralTitle: 'Parametres generaux',
  nightTitle: 'Mode nuit',
  nightDesc: 'Interface style verre avec eclairage discret',
  nightSwitchAria: 'Basculer le mode nuit',
  langTitle: 'Langue',
  langDesc: 'Choisissez la langue de l’interface (enregistree sur cet appareil)',
  langChipAr: 'العربية',
  langChipFr: 'Francais',
  langChipEn: 'English',
  langChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Comptes et acces',

  // Backup panel of the settings section
  dbBackupTitle: 'Sauvegarde de la base',
  dbBackupDesc:
    'Export chiffre portable (.tvb) — restaurable apres MAJ ou sur un autre PC. Import accepte .tvb ou ancien .db.',
  dbBackupExportBtn: 'Exporter (.tvb)',
  dbBackupImportBtn: 'Importer',
  dbBackupImportConfirm:
    'Toutes les donnees actuelles seront remplacees par le contenu du fichier de sauvegarde. Continuer ?',
  dbBackupExportSuccess: (path: string) =>
    `Sauvegarde enregistree :\n${path}`,
  dbBackupImportSuccess: 'Base de donnees restauree avec succes.',
  dbBackupExportError: 'Impossible d exporter la base. Reessayez.',
  dbBackupImportError: 'Import impossible. Verifiez le fichier (.tvb ou .db) et reessayez.',
  dbBackupHealthNone: 'ATTENTION : aucune sauvegarde n existe — vos donnees ne sont pas protegees.',
  dbBackupHealthStale: (hours: number) =>
    `ATTENTION : derniere sauvegarde il y a ${formatInteger(hours)} h — verifiez l espace disque.`,
  dbBackupHealthOk: (hours: number) =>
    `Derniere sauvegarde il y a ${formatInteger(hours)} h.`,
  dbBackupExternalTitle: 'Copie hors du disque C:',
  dbBackupExternalDesc:
    'Choisissez un disque externe, une cle USB ou un dossier reseau. Sans lui, toutes les sauvegardes restent sur le meme disque que la base : une seule panne les emporte toutes.',
  dbBackupExternalNone:
    'ATTENTION : aucun dossier externe — toutes les copies sont sur le meme disque que la base.',
  dbBackupExternalSameDisk:
    'ATTENTION : le dossier choisi est sur le meme disque — il ne protege ni d une panne, ni d un rancongiciel, ni d un vol.',
  dbBackupExternalUnreachable: (dir: string) =>
    `ATTENTION : dossier injoignable actuellement : ${dir} — verifiez que le support est branche.`,
  dbBackupExternalOk: (dir: string, hours: number) =>
    `Copie externe il y a ${formatInteger(hours)} h dans : ${dir}`,
  dbBackupExternalNever: (dir: string) =>
    `ATTENTION : aucune copie produite pour l instant dans : ${dir}`,
  dbBackupExternalChooseBtn: 'Choisir un dossier',
  dbBackupExternalClearBtn: 'Retirer',
  dbBackupExternalSetError: (message: string) =>
    `Dossier inutilisable : ${message}`,
  dbBackupHealthUnknown:
    "État des sauvegardes indisponible. Cela ne veut PAS dire qu'elles sont à jour — vérifiez-les.",
  dbBackupServerManaged: 'Les sauvegardes sont gérées sur le poste serveur. Cet état est celui du serveur.',

  // Update panel and the back-up-first dialog
  updateTitle: 'Mise a jour',
  updateDesc: 'Verifier et installer une nouvelle version sans perdre vos donnees',
  updateUnknown: 'Indisponible',
  updateRefreshAria: 'Verifier les mises a jour',
  updateUpToDateLabel: (current: string) =>
    `Version ${current} — a jour`,
  updateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} disponible`,
  updateInstallBtn: 'Installer la mise a jour',
  updateInstalling: 'Telechargement…',
  updateInstallError: 'Echec de la mise a jour',
  updateBackupTitle: 'Sauvegardez vos donnees avant la mise a jour',
  updateBackupWarning:
    'Avant d installer la mise a jour, enregistrez une copie de vos donnees. Cela vous protege de toute perte.',
  updateBackupAutoNote:
    'Une sauvegarde automatique est aussi creee, mais une copie externe est fortement conseillee.',
  updateBackupInstructionsTitle: 'Comment faire :',
  updateBackupStep1:
    '1. Cliquez sur « Sauvegarder mes donnees maintenant » et choisissez un emplacement (ex : Documents).',
  updateBackupStep2: '2. Copiez le fichier obtenu (.tvb) sur une cle USB ou dans le cloud.',
  updateBackupStep3: '3. Pour restaurer plus tard : Reglages -> Sauvegarde -> Restaurer.',
  updateBackupNowBtn: 'Sauvegarder mes donnees maintenant',
  updateBackupSaving: 'Sauvegarde en cours…',
  updateBackupDoneLabel: (path: string) =>
    `Sauvegarde enregistree ✓ : ${path}`,
  updateBackupErrorLabel: 'Echec de la sauvegarde',
  updateBackupHaveCheckbox: 'J ai deja une sauvegarde recente de mes donnees',
  updateBackupContinueBtn: 'Installer maintenant',

  // Network panel of the settings section
  networkUnavailable: 'Indisponible',
  networkRefresh: 'Actualiser',
  networkTitle: 'Reseau multi-postes',
  networkServer: 'Serveur (DB)',
  networkClient: 'Client',
  networkServerIp: 'IP serveur',
  networkPostNumber: 'N° poste',
  networkPostLabel: 'Nom du poste',
  networkConfigured: 'Configure',
  networkSaved: 'Configuration reseau enregistree.',
  networkTest: 'Tester',
  networkSave: 'Enregistrer',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  networkStationsLine: (count: number) =>
    `Postes du magasin : ${formatInteger(count)}`,
  networkStationCount: 'Nombre de postes',
  networkShopName: 'Nom du magasin',
  networkTokenTitle: 'Jeton réseau',
  networkTokenHint: 'À saisir sur chaque poste client.',
  networkTokenNone: 'Pas encore de jeton : il est créé au premier enregistrement en serveur.',
  networkTokenCopy: 'Copier',
  networkTokenCopied: 'Jeton copié.',
  networkTokenCopyFailed: 'Copie impossible : sélectionnez le jeton et copiez-le à la main.',
  networkTokenNew: 'Nouveau jeton',
  networkTokenNewTitle: 'Générer un nouveau jeton ?',
  networkTokenNewMessage: 'Les postes clients perdront la connexion jusqu’à ce que le nouveau jeton y soit saisi.',
  networkTokenNewConfirm: 'Générer',
  networkTokenNewDone: 'Nouveau jeton enregistré : saisissez-le sur chaque poste client.',
  networkTokenInput: 'Jeton du poste serveur',
  networkTokenInputHint: 'Laissez vide pour garder le jeton enregistré.',

  // Store profile panel of the settings section
  storeProfileTitle: 'Informations magasin',
  storeProfileDesc:
    'Nom, identifiants fiscaux, adresse, téléphone et logo — utilisés plus tard sur factures, bons et tickets.',
  storeProfileHint:
    'Enregistré sur cet appareil lorsque vous cliquez sur Enregistrer. Liaison aux documents à venir.',
  storeProfileSaveBtn: 'Enregistrer',
  storeProfileSaved: 'Enregistré',
  storeProfileLoadError: (message: string) =>
    `Impossible de charger le profil du magasin (${message}). Le formulaire n'est pas affiché : rempli à vide, un enregistrement effacerait vos informations. Réessayez.`,
  storeProfileRetry: 'Réessayer',
  storeProfileFieldStoreName: 'Nom du magasin',
  storeProfileFieldNif: 'NIF',
  storeProfileFieldRc: 'RC',
  storeProfileFieldAi: 'AI',
  storeProfileFieldNis: 'NIS',
  storeProfileFieldAddress: 'Adresse',
  storeProfileFieldPhone: 'Téléphone',
  storeProfileFieldEmail: 'E-mail',
  storeProfileFieldFax: 'Fax',
  storeProfileFieldLogo: 'Logo',
  storeProfilePhStoreName: 'Ex. TechRepair Alger',
  storeProfileLogoPick: 'Choisir une image',
  storeProfileLogoRemove: 'Retirer le logo',
  storeProfileLogoEmpty: 'Aucun logo',
  storeProfileLogoInvalid: 'Image non valide.',
  storeProfileLogoTooLarge: 'Image trop volumineuse (max. 2 Mo).',
};
