// The Arabic texts of the notification bell.
// The section labels are the French ones in the Arabic interface too.
import { fr } from './fr';
import type { NotificationStrings } from './types';

export const ar: NotificationStrings = {
  bellAria: 'الإشعارات',
  panelTitle: 'الإشعارات',
  empty: 'لا توجد تنبيهات حالياً.',
  newArrived: { one: 'تنبيه جديد', many: '{n} تنبيهات جديدة' },
  receivablesAmount: 'مستحقات الإصلاح: {amount} DZD',
  receivablesUnpaid: 'مستحقات إصلاح غير مدفوعة',
  items: {
    repairs_late: { one: 'إصلاح متأخر', many: '{n} إصلاحات متأخرة' },
    repairs_pending: { one: 'إصلاح قيد الانتظار', many: '{n} إصلاحات قيد الانتظار' },
    goods_stock: { one: 'منتج مخزون منخفض', many: '{n} منتجات مخزون منخفض' },
    parts_out_of_stock: { one: 'قطعة نفدت', many: '{n} قطع نفدت' },
    factures_unpaid: { one: 'فاتورة غير مدفوعة', many: '{n} فواتير غير مدفوعة' },
    proforma_pending: { one: 'فاتورة أولية معلقة', many: '{n} فواتير أولية معلقة' },
    delivery_preparation: { one: 'إذن تسليم قيد التحضير', many: '{n} أذونات تسليم قيد التحضير' },
    purchase_orders_pending: { one: 'أمر شراء معلق', many: '{n} أوامر شراء معلقة' },
    debts_overdue: { one: 'دين متأخر', many: '{n} ديون متأخرة' },
    debts_due_soon: { one: 'دين يستحق خلال 7 أيام', many: '{n} ديون تستحق خلال 7 أيام' },
    cash_session_closed: 'جلسة الصندوق مغلقة',
    app_update_available: 'إصدار جديد من Tolvane متاح',
    backup_failed: 'فشل آخر نسخة احتياطية — بياناتك لم تعد محمية',
    backup_missing: 'لا توجد أي نسخة احتياطية لقاعدة البيانات',
    backup_stale: 'آخر نسخة احتياطية أقدم من 24 ساعة',
  },
  sections: fr.sections,
};
