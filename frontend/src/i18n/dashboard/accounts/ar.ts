// The Arabic texts of the accounts administration of the settings section. They give the shape
// that the other languages of this area follow.

import { formatInteger } from '../../../format/numberFormat';

export const ar = {
  // Accounts administration
  accountsSectionTitle: 'حسابات لوحة التحكم',
  accountsSectionSubtitle: 'أنشئ مستخدمين وحدد من يعرض ويعدّل كل قسم.',
  accountsUnlockHint: 'أدخل رمز PIN الخاص بك لفتح قائمة الحسابات.',
  accountsUnlockBtn: 'عرض الحسابات',
  accountsColName: 'الاسم',
  accountsColLogin: 'معرّف الدخول',
  accountsColRole: 'الدور',
  accountsColActive: 'نشط',
  accountsColActions: 'إجراءات',
  accountsRoleAdmin: 'مسؤول',
  accountsRoleCustom: 'مخصص',
  accountsAddBtn: '+ حساب',
  accountsEditBtn: 'تعديل',
  accountsDeleteBtn: 'حذف',
  accountsSaveBtn: 'حفظ',
  accountsCancelBtn: 'إلغاء',
  accountsDeleteConfirm: 'حذف هذا الحساب نهائياً؟',
  accountsPermView: 'عرض',
  accountsPermEdit: 'تعديل',
  accountsModalNewTitle: 'حساب جديد',
  accountsModalEditTitle: 'تعديل الحساب',
  accountsFieldDisplayName: 'الاسم المعروض',
  accountsFieldLoginId: 'معرّف الدخول (فريد)',
  accountsFieldPinNew: 'رمز PIN (4 أرقام على الأقل)',
  accountsFieldPinOptional: 'رمز PIN جديد (اختياري)',
  accountsActiveLabel: 'الحساب نشط',
  accountsAdminToggle: 'مسؤول (كل الصلاحيات)',
  accountsPermMatrix: 'الصلاحيات حسب القسم',
  accountsPhDisplayName: 'مثال: أحمد — الورشة',
  accountsPhLogin: 'مثال: ahmed.shop',
  accountsPhPinNew: '• • • •',
  accountsPhPinOptional: 'اتركه فارغاً للإبقاء على الرمز الحالي',
  accountsPaginationTemplate: (first: number, last: number, count: number) =>
    `عرض ${formatInteger(first)}-${formatInteger(last)} من ${formatInteger(count)} حساب (25/صفحة)`,
};
