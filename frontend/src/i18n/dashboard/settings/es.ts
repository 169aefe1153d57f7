// The Spanish texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const es: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Ajustes de visualización',
  settingsGeneralTitle: 'Ajustes generales',
  nightTitle: 'Modo noche',
  nightDesc: 'Interfaz de estilo cristal con iluminación suave',
  nightSwitchAria: 'Activar o desactivar el modo noche',
  langTitle: 'Idioma',
  langDesc: 'Elija el idioma de la interfaz (se guarda en este equipo)',
  langChipAr: 'العربية',
  langChipFr: 'Français',
  langChipEn: 'English',
  langChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Cuentas y accesos',

  // Backup panel of the settings section
  dbBackupTitle: 'Copia de seguridad de la base',
  dbBackupDesc:
    'Exportacion cifrada portable (.tvb) — restaurable tras actualizacion u otro PC. Importacion acepta .tvb o .db antiguo.',
  dbBackupExportBtn: 'Exportar (.tvb)',
  dbBackupImportBtn: 'Importar',
  dbBackupImportConfirm:
    'Todos los datos actuales seran reemplazados por el contenido del archivo de copia. Continuar?',
  dbBackupExportSuccess: (path: string) =>
    `Copia guardada:\n${path}`,
  dbBackupImportSuccess: 'Base de datos importada correctamente.',
  dbBackupExportError: 'No se pudo exportar la base. Intente de nuevo.',
  dbBackupImportError: 'Importacion fallida. Verifique el archivo (.tvb o .db) e intente de nuevo.',
  dbBackupHealthNone: 'ATENCION: no existe ninguna copia — sus datos no estan protegidos.',
  dbBackupHealthStale: (hours: number) =>
    `ATENCION: ultima copia hace ${formatInteger(hours)} h — verifique el espacio en disco.`,
  dbBackupHealthOk: (hours: number) =>
    `Ultima copia hace ${formatInteger(hours)} h.`,
  dbBackupExternalTitle: 'Copia fuera del disco del sistema',
  dbBackupExternalDesc:
    'Elija un disco externo, una memoria USB o una carpeta de red. Sin ella, todas las copias quedan en el mismo disco que la base y un solo fallo se las lleva todas.',
  dbBackupExternalNone:
    'ATENCION: sin carpeta externa — todas las copias estan en el mismo disco que la base.',
  dbBackupExternalSameDisk:
    'ATENCION: la carpeta elegida esta en el mismo disco — no protege ni de una averia, ni de un ransomware, ni de un robo.',
  dbBackupExternalUnreachable: (dir: string) =>
    `ATENCION: carpeta no disponible ahora: ${dir} — compruebe que la unidad este conectada.`,
  dbBackupExternalOk: (dir: string, hours: number) =>
    `Copia externa hace ${formatInteger(hours)} h en: ${dir}`,
  dbBackupExternalNever: (dir: string) =>
    `ATENCION: aun no se ha creado ninguna copia en: ${dir}`,
  dbBackupExternalChooseBtn: 'Elegir carpeta',
  dbBackupExternalClearBtn: 'Quitar',
  dbBackupExternalSetError: (message: string) =>
    `Carpeta inutilizable: ${message}`,
  dbBackupHealthUnknown:
    'Estado de las copias no disponible. Eso NO significa que estén al día: compruébelas.',
  dbBackupServerManaged: 'Las copias se gestionan en el puesto servidor. Este estado es el del servidor.',

  // Update panel and the back-up-first dialog
  updateTitle: 'Actualizacion',
  updateDesc: 'Compruebe e instale una nueva version sin perder sus datos',
  updateUnknown: 'No disponible',
  updateRefreshAria: 'Buscar actualizaciones',
  updateUpToDateLabel: (current: string) =>
    `Version ${current} — al dia`,
  updateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} disponible`,
  updateInstallBtn: 'Instalar actualizacion',
  updateInstalling: 'Descargando…',
  updateInstallError: 'Error al actualizar',
  updateBackupTitle: 'Haga una copia de seguridad antes de actualizar',
  updateBackupWarning:
    'Antes de instalar la actualizacion, guarde una copia de sus datos. Esto le protege de cualquier perdida.',
  updateBackupAutoNote: 'Tambien se crea una copia automatica, pero se recomienda guardar una copia externa.',
  updateBackupInstructionsTitle: 'Como hacerlo:',
  updateBackupStep1: '1. Pulse «Guardar mis datos ahora» y elija una ubicacion (p. ej. Documentos).',
  updateBackupStep2: '2. Copie el archivo obtenido (.tvb) en una memoria USB o en la nube.',
  updateBackupStep3: '3. Para restaurar mas tarde: Ajustes -> Copia de seguridad -> Restaurar.',
  updateBackupNowBtn: 'Guardar mis datos ahora',
  updateBackupSaving: 'Guardando…',
  updateBackupDoneLabel: (path: string) =>
    `Copia guardada ✓: ${path}`,
  updateBackupErrorLabel: 'Error al guardar la copia',
  updateBackupHaveCheckbox: 'Ya tengo una copia de seguridad reciente de mis datos',
  updateBackupContinueBtn: 'Instalar ahora',

  // Network panel of the settings section
  networkUnavailable: 'No disponible',
  networkRefresh: 'Actualizar',
  networkTitle: 'Red multi-puesto',
  networkServer: 'Servidor (BD)',
  networkClient: 'Cliente',
  networkServerIp: 'IP del servidor',
  networkPostNumber: 'N° puesto',
  networkPostLabel: 'Nombre del puesto',
  networkConfigured: 'Configurado',
  networkSaved: 'Configuracion de red guardada.',
  networkTest: 'Probar',
  networkSave: 'Guardar',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  networkStationsLine: (count: number) =>
    `Puestos de la tienda: ${formatInteger(count)}`,
  networkStationCount: 'Número de puestos',
  networkShopName: 'Nombre de la tienda',
  networkTokenTitle: 'Token de red',
  networkTokenHint: 'Introdúzcalo en cada puesto cliente.',
  networkTokenNone: 'Aún no hay token: se crea al guardar por primera vez como servidor.',
  networkTokenCopy: 'Copiar',
  networkTokenCopied: 'Token copiado.',
  networkTokenCopyFailed: 'No se pudo copiar: seleccione el token y cópielo a mano.',
  networkTokenNew: 'Nuevo token',
  networkTokenNewTitle: '¿Generar un nuevo token?',
  networkTokenNewMessage: 'Los puestos cliente perderán la conexión hasta que se introduzca en ellos el nuevo token.',
  networkTokenNewConfirm: 'Generar',
  networkTokenNewDone: 'Nuevo token guardado: introdúzcalo en cada puesto cliente.',
  networkTokenInput: 'Token del puesto servidor',
  networkTokenInputHint: 'Déjelo vacío para conservar el token guardado.',

  // Store profile panel of the settings section
  storeProfileTitle: 'Datos de la tienda',
  storeProfileDesc:
    'Nombre, datos fiscales, direccion, telefono y logo — para facturas, albaranes y tickets mas adelante.',
  storeProfileHint: 'Se guarda en este dispositivo al pulsar Guardar. Enlace a documentos proximamente.',
  storeProfileSaveBtn: 'Guardar',
  storeProfileSaved: 'Guardado',
  storeProfileLoadError: (message: string) =>
    `No se pudo cargar el perfil de la tienda (${message}). El formulario no se muestra a propósito: guardarlo vacío borraría sus datos. Vuelva a intentarlo.`,
  storeProfileRetry: 'Reintentar',
  storeProfileFieldStoreName: 'Nombre de la tienda',
  storeProfileFieldNif: 'NIF',
  storeProfileFieldRc: 'RC',
  storeProfileFieldAi: 'AI',
  storeProfileFieldNis: 'NIS',
  storeProfileFieldAddress: 'Direccion',
  storeProfileFieldPhone: 'Telefono',
  storeProfileFieldEmail: 'Correo electronico',
  storeProfileFieldFax: 'Fax',
  storeProfileFieldLogo: 'Logo',
  storeProfilePhStoreName: 'Ej. TechRepair Alger',
  storeProfileLogoPick: 'Elegir imagen',
  storeProfileLogoRemove: 'Quitar logo',
  storeProfileLogoEmpty: 'Sin logo',
  storeProfileLogoInvalid: 'Imagen no valida.',
  storeProfileLogoTooLarge: 'Imagen demasiado grande (max. 2 MB).',
};
