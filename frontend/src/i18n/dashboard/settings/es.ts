// The Spanish texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const es: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Ajustes de visualización',
  settingsGeneralTitle: 'Ajustes generales',
  settingsNightTitle: 'Modo noche',
  settingsNightDesc: 'Interfaz de estilo cristal con iluminación suave',
  settingsNightSwitchAria: 'Activar o desactivar el modo noche',
  settingsLangTitle: 'Idioma',
  settingsLangDesc: 'Elija el idioma de la interfaz (se guarda en este equipo)',
  settingsLangChipAr: 'العربية',
  settingsLangChipFr: 'Français',
  settingsLangChipEn: 'English',
  settingsLangChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Cuentas y accesos',

  // Backup panel of the settings section
  settingsDbBackupTitle: 'Copia de seguridad de la base',
  settingsDbBackupDesc:
    'Exportacion portable (.tvb) — restaurable tras actualizacion u otro PC. Su clave viaja dentro del archivo: quien lo tenga puede abrirlo, guardelo en lugar seguro. Importacion acepta .tvb o .db antiguo.',
  settingsDbBackupFileFilter: 'Copia Tolvane portable (clave incluida)',
  settingsDbBackupLegacyFilter: 'SQLite antiguo',
  settingsDbBackupExportBtn: 'Exportar (.tvb)',
  settingsDbBackupImportBtn: 'Importar',
  settingsDbBackupImportConfirm:
    'Todos los datos actuales seran reemplazados por el contenido del archivo de copia. Continuar?',
  settingsDbBackupExportSuccess: (path: string) =>
    `Copia guardada:\n${path}`,
  settingsDbBackupImportSuccess: 'Base de datos importada correctamente.',
  settingsDbBackupExportError: 'No se pudo exportar la base. Intente de nuevo.',
  settingsDbBackupImportError: 'Importacion fallida. Verifique el archivo (.tvb o .db) e intente de nuevo.',
  settingsDbBackupHealthNone: 'ATENCION: no existe ninguna copia — sus datos no estan protegidos.',
  settingsDbBackupHealthStale: (hours: number) =>
    `ATENCION: ultima copia hace ${formatInteger(hours)} h — verifique el espacio en disco.`,
  settingsDbBackupHealthOk: (hours: number) =>
    `Ultima copia hace ${formatInteger(hours)} h.`,
  settingsDbBackupExternalTitle: 'Copia fuera del disco del sistema',
  settingsDbBackupExternalDesc:
    'Elija un disco externo, una memoria USB o una carpeta de red. Sin ella, todas las copias quedan en el mismo disco que la base y un solo fallo se las lleva todas.',
  settingsDbBackupExternalNone:
    'ATENCION: sin carpeta externa — todas las copias estan en el mismo disco que la base.',
  settingsDbBackupExternalSameDisk:
    'ATENCION: la carpeta elegida esta en el mismo disco — no protege ni de una averia, ni de un ransomware, ni de un robo.',
  settingsDbBackupExternalUnreachable: (dir: string) =>
    `ATENCION: carpeta no disponible ahora: ${dir} — compruebe que la unidad este conectada.`,
  settingsDbBackupExternalOk: (dir: string, hours: number) =>
    `Copia externa hace ${formatInteger(hours)} h en: ${dir}`,
  settingsDbBackupExternalNever: (dir: string) =>
    `ATENCION: aun no se ha creado ninguna copia en: ${dir}`,
  settingsDbBackupExternalChooseBtn: 'Elegir carpeta',
  settingsDbBackupExternalClearBtn: 'Quitar',
  settingsDbBackupExternalSetError: (message: string) =>
    `Carpeta inutilizable: ${message}`,
  settingsDbBackupHealthUnknown:
    'Estado de las copias no disponible. Eso NO significa que estén al día: compruébelas.',
  settingsDbBackupServerManaged: 'Las copias se gestionan en el puesto servidor. Este estado es el del servidor.',

  // Update panel and the back-up-first dialog
  settingsUpdateTitle: 'Actualizacion',
  settingsUpdateDesc: 'Compruebe e instale una nueva version sin perder sus datos',
  settingsUpdateUnknown: 'No disponible',
  settingsUpdateRefreshAria: 'Buscar actualizaciones',
  settingsUpdateUpToDateLabel: (current: string) =>
    `Version ${current} — al dia`,
  settingsUpdateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} disponible`,
  settingsUpdateInstallBtn: 'Instalar actualizacion',
  settingsUpdateInstalling: 'Descargando…',
  settingsUpdateInstallError: 'Error al actualizar',
  settingsUpdateBackupTitle: 'Haga una copia de seguridad antes de actualizar',
  settingsUpdateBackupWarning:
    'Antes de instalar la actualizacion, guarde una copia de sus datos. Esto le protege de cualquier perdida.',
  settingsUpdateBackupAutoNote: 'Tambien se crea una copia automatica, pero se recomienda guardar una copia externa.',
  settingsUpdateBackupInstructionsTitle: 'Como hacerlo:',
  settingsUpdateBackupStep1: '1. Pulse «Guardar mis datos ahora» y elija una ubicacion (p. ej. Documentos).',
  settingsUpdateBackupStep2: '2. Copie el archivo obtenido (.tvb) en una memoria USB o en la nube.',
  settingsUpdateBackupStep3: '3. Para restaurar mas tarde: Ajustes -> Copia de seguridad -> Restaurar.',
  settingsUpdateBackupNowBtn: 'Guardar mis datos ahora',
  settingsUpdateBackupSaving: 'Guardando…',
  settingsUpdateBackupDoneLabel: (path: string) =>
    `Copia guardada ✓: ${path}`,
  settingsUpdateBackupErrorLabel: 'Error al guardar la copia',
  settingsUpdateBackupHaveCheckbox: 'Ya tengo una copia de seguridad reciente de mis datos',
  settingsUpdateBackupContinueBtn: 'Instalar ahora',

  // Network panel of the settings section
  settingsNetworkUnavailable: 'No disponible',
  settingsNetworkRefresh: 'Actualizar',
  settingsNetworkTitle: 'Red multi-puesto',
  settingsNetworkServer: 'Servidor (BD)',
  settingsNetworkClient: 'Cliente',
  settingsNetworkServerIp: 'IP del servidor',
  settingsNetworkPostNumber: 'N° puesto',
  settingsNetworkPostLabel: 'Nombre del puesto',
  settingsNetworkConfigured: 'Configurado',
  settingsNetworkSaved: 'Configuracion de red guardada.',
  settingsNetworkTest: 'Probar',
  settingsNetworkSave: 'Guardar',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  settingsNetworkStationsLine: (count: number) =>
    `Puestos de la tienda: ${formatInteger(count)}`,
  settingsNetworkStationCount: 'Número de puestos',
  settingsNetworkShopName: 'Nombre de la tienda',
  settingsNetworkTokenTitle: 'Token de red',
  settingsNetworkTokenHint: 'Introdúzcalo en cada puesto cliente.',
  settingsNetworkTokenNone: 'Aún no hay token: se crea al guardar por primera vez como servidor.',
  settingsNetworkTokenCopy: 'Copiar',
  settingsNetworkTokenCopied: 'Token copiado.',
  settingsNetworkTokenCopyFailed: 'No se pudo copiar: seleccione el token y cópielo a mano.',
  settingsNetworkTokenNew: 'Nuevo token',
  settingsNetworkTokenNewTitle: '¿Generar un nuevo token?',
  settingsNetworkTokenNewMessage: 'Los puestos cliente perderán la conexión hasta que se introduzca en ellos el nuevo token.',
  settingsNetworkTokenNewConfirm: 'Generar',
  settingsNetworkTokenNewDone: 'Nuevo token guardado: introdúzcalo en cada puesto cliente.',
  settingsNetworkTokenInput: 'Token del puesto servidor',
  settingsNetworkTokenInputHint: 'Déjelo vacío para conservar el token guardado.',

  // Store profile panel of the settings section
  settingsStoreProfileTitle: 'Datos de la tienda',
  settingsStoreProfileDesc:
    'Nombre, datos fiscales, direccion, telefono y logo — para facturas, albaranes y tickets mas adelante.',
  settingsStoreProfileHint: 'Se guarda en este dispositivo al pulsar Guardar. Enlace a documentos proximamente.',
  settingsStoreProfileSaveBtn: 'Guardar',
  settingsStoreProfileSaved: 'Guardado',
  settingsStoreProfileLoadError: (message: string) =>
    `No se pudo cargar el perfil de la tienda (${message}). El formulario no se muestra a propósito: guardarlo vacío borraría sus datos. Vuelva a intentarlo.`,
  settingsStoreProfileRetry: 'Reintentar',
  settingsStoreProfileFieldStoreName: 'Nombre de la tienda',
  settingsStoreProfileFieldNif: 'NIF',
  settingsStoreProfileFieldRc: 'RC',
  settingsStoreProfileFieldAi: 'AI',
  settingsStoreProfileFieldNis: 'NIS',
  settingsStoreProfileFieldAddress: 'Direccion',
  settingsStoreProfileFieldPhone: 'Telefono',
  settingsStoreProfileFieldEmail: 'Correo electronico',
  settingsStoreProfileFieldFax: 'Fax',
  settingsStoreProfileFieldLogo: 'Logo',
  settingsStoreProfilePhStoreName: 'Ej. TechRepair Alger',
  settingsStoreProfileLogoPick: 'Elegir imagen',
  settingsStoreProfileLogoRemove: 'Quitar logo',
  settingsStoreProfileLogoEmpty: 'Sin logo',
  settingsStoreProfileLogoInvalid: 'Imagen no valida.',
  settingsStoreProfileLogoTooLarge: 'Imagen demasiado grande (max. 2 MB).',
};
