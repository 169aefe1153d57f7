// The repairs screen's own texts beside the entries of the dashboard table: the deposit's
// payment note, the repair-ready chat message, the delete question, the fallbacks of failed
// calls and the labels of the few controls the table names nowhere else.
import type { UiLanguage } from '../../i18n';

const ar = {
  /** The note of the payment that a deposit becomes. */
  depositLabel: 'عربون (الدفعة الأولى)',
  readyMessage: (client: string, device: string, shop: string) =>
    `مرحبا ${client}، جهازك ${device} تم إصلاحه وهو جاهز للاستلام لدى ${shop}. شكرا لثقتكم.`,
  deleteTitle: 'حذف الإصلاح',
  deleteMessage: 'حذف هذا الإصلاح نهائيا من القائمة؟',
  deleteConfirm: 'حذف',
  loadFailed: 'تعذر تحميل الإصلاحات.',
  saveFailed: 'تعذر حفظ الإصلاح.',
  statusFailed: 'تعذر تغيير حالة الإصلاح.',
  deleteFailed: 'تعذر حذف الإصلاح.',
  paymentFailed: 'تعذر حفظ الدفعة.',
  partsNoStock: 'لا توجد قطع غيار في المخزون',
  partsRemoveAria: 'إزالة القطعة',
  patternDotAria: 'النقطة {dot}',
  unlockCodeLabel: 'رمز القفل',
  inStock: 'في المخزون: {count}',
};

type RepairsTexts = typeof ar;

const fr: RepairsTexts = {
  depositLabel: 'Acompte (1er versement)',
  readyMessage: (client, device, shop) =>
    `Bonjour ${client}, votre ${device} est réparé et prêt à être retiré chez ${shop}. Merci de votre confiance.`,
  deleteTitle: 'Supprimer la réparation',
  deleteMessage: 'Supprimer définitivement cette réparation de la liste ?',
  deleteConfirm: 'Supprimer',
  loadFailed: 'Impossible de charger les réparations.',
  saveFailed: 'Impossible d’enregistrer la réparation.',
  statusFailed: 'Impossible de changer le statut de la réparation.',
  deleteFailed: 'Impossible de supprimer la réparation.',
  paymentFailed: 'Impossible d’enregistrer le versement.',
  partsNoStock: 'Aucune pièce en stock',
  partsRemoveAria: 'Retirer la pièce',
  patternDotAria: 'Point {dot}',
  unlockCodeLabel: 'Code de déverrouillage',
  inStock: 'En stock : {count}',
};

const en: RepairsTexts = {
  depositLabel: 'Deposit (1st payment)',
  readyMessage: (client, device, shop) =>
    `Hello ${client}, your ${device} has been repaired and is ready for pickup at ${shop}. Thank you for your trust.`,
  deleteTitle: 'Delete the repair',
  deleteMessage: 'Delete this repair from the list for good?',
  deleteConfirm: 'Delete',
  loadFailed: 'The repairs could not be loaded.',
  saveFailed: 'The repair could not be saved.',
  statusFailed: 'The repair’s status could not be changed.',
  deleteFailed: 'The repair could not be deleted.',
  paymentFailed: 'The payment could not be saved.',
  partsNoStock: 'No spare parts in stock',
  partsRemoveAria: 'Remove the part',
  patternDotAria: 'Dot {dot}',
  unlockCodeLabel: 'Unlock code',
  inStock: 'In stock: {count}',
};

const es: RepairsTexts = {
  depositLabel: 'Anticipo (1er pago)',
  readyMessage: (client, device, shop) =>
    `Hola ${client}, su ${device} ya está reparado y listo para recoger en ${shop}. Gracias por su confianza.`,
  deleteTitle: 'Eliminar la reparación',
  deleteMessage: '¿Eliminar definitivamente esta reparación de la lista?',
  deleteConfirm: 'Eliminar',
  loadFailed: 'No se pudieron cargar las reparaciones.',
  saveFailed: 'No se pudo guardar la reparación.',
  statusFailed: 'No se pudo cambiar el estado de la reparación.',
  deleteFailed: 'No se pudo eliminar la reparación.',
  paymentFailed: 'No se pudo guardar el pago.',
  partsNoStock: 'No hay repuestos en stock',
  partsRemoveAria: 'Quitar la pieza',
  patternDotAria: 'Punto {dot}',
  unlockCodeLabel: 'Código de desbloqueo',
  inStock: 'En stock: {count}',
};

export const repairsTexts: Readonly<Record<UiLanguage, RepairsTexts>> = { ar, fr, en, es };

export type { RepairsTexts };
