// The Arabic texts of the operator login dialog and the forced PIN change. They give the shape
// that the other languages of this area follow.

import { builtInDefaultPin } from '../defaultPin';

export const ar = {
  // Operator login dialog and the forced PIN change
  sessionAccountLoginTitle: 'تسجيل الدخول',
  sessionAccountLoginSubtitle: 'اختر الحساب وأدخل الرمز',
  sessionAccountFieldLogin: 'معرّف الدخول',
  sessionAccountFieldPin: 'رمز PIN',
  sessionAccountLoginSubmit: 'دخول',
  sessionAccountLoginError: 'تعذر تسجيل الدخول',
  sessionAccountTooManyAttempts: 'محاولات كثيرة جدًا: أعد المحاولة بعد {n} ث.',
  sessionAccountsDefaultHint: `الافتراضي: admin / PIN ${builtInDefaultPin}`,
  sessionAccountPinChangeTitle: 'تغيير الرمز',
  sessionAccountPinChangeSubtitle: `الرمز الافتراضي ${builtInDefaultPin} غير مسموح. اختر رمزًا جديدًا.`,
  sessionAccountPinChangeNew: 'رمز جديد',
  sessionAccountPinChangeConfirm: 'تأكيد الرمز',
  sessionAccountPinChangeSubmit: 'حفظ والدخول',
  sessionAccountPinChangeTooShort: 'الرمز يجب أن يحتوي 4 أحرف على الأقل',
  sessionAccountPinChangeMismatch: 'الرمزان غير متطابقين',
  sessionAccountPinChangeForbidden: `الرمز ${builtInDefaultPin} غير مسموح`,
  sessionAccountPickerPlaceholder: 'اختر حساباً…',
};
