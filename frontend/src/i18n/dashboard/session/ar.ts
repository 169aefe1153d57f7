// The Arabic texts of the operator login dialog and the forced PIN change. They give the shape
// that the other languages of this area follow.

import { builtInDefaultPin } from '../defaultPin';

export const ar = {
  // Operator login dialog and the forced PIN change
  accountLoginTitle: 'تسجيل الدخول',
  accountLoginSubtitle: 'اختر الحساب وأدخل الرمز',
  accountFieldLogin: 'معرّف الدخول',
  accountFieldPin: 'رمز PIN',
  accountLoginSubmit: 'دخول',
  accountLoginError: 'تعذر تسجيل الدخول',
  accountsDefaultHint: `الافتراضي: admin / PIN ${builtInDefaultPin}`,
  accountPinChangeTitle: 'تغيير الرمز',
  accountPinChangeSubtitle: `الرمز الافتراضي ${builtInDefaultPin} غير مسموح. اختر رمزًا جديدًا.`,
  accountPinChangeNew: 'رمز جديد',
  accountPinChangeConfirm: 'تأكيد الرمز',
  accountPinChangeSubmit: 'حفظ والدخول',
  accountPinChangeTooShort: 'الرمز يجب أن يحتوي 4 أحرف على الأقل',
  accountPinChangeMismatch: 'الرمزان غير متطابقين',
  accountPinChangeForbidden: `الرمز ${builtInDefaultPin} غير مسموح`,
  accountPickerPlaceholder: 'اختر حساباً…',
};
