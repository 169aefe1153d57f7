// The Arabic texts of the settings section: its frame, the backup, update, network and store
// profile panels. They give the shape that the other languages of this area follow.

import { formatInteger } from '../../../format/numberFormat';

export const ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'إعدادات العرض',
  settingsGeneralTitle: 'الإعدادات العامة',
  nightTitle: 'الوضع الليلي',
  nightDesc: 'لوحة التحكم بالكامل — بنفس الزجاج والإضاءة الخفيفة',
  nightSwitchAria: 'تبديل الوضع الليلي',
  langTitle: 'اللغة',
  langDesc: 'اختر لغة الواجهة (يتم الحفظ على هذا الجهاز)',
  langChipAr: 'العربية',
  langChipFr: 'Français',
  langChipEn: 'English',
  langChipEs: 'Español',
  settingsTabGeneral: 'عام',
  settingsTabAccounts: 'الحسابات والصلاحيات',

  // Backup panel of the settings section
  dbBackupTitle: 'نسخ احتياطي لقاعدة البيانات',
  dbBackupDesc:
    'صدّر نسخة مشفّرة (.tvb) قابلة للنقل — تُستورد بعد التحديث أو على جهاز آخر. الاستيراد يقبل .tvb أو .db قديم.',
  dbBackupExportBtn: 'تصدير (.tvb)',
  dbBackupImportBtn: 'استيراد',
  dbBackupImportConfirm:
    'سيتم استبدال جميع البيانات الحالية في التطبيق بمحتوى ملف النسخ الاحتياطي. هل تريد المتابعة؟',
  dbBackupExportSuccess: (path: string) =>
    `تم حفظ النسخة الاحتياطية:\n${path}`,
  dbBackupImportSuccess: 'تم استيراد قاعدة البيانات بنجاح.',
  dbBackupExportError: 'تعذر تصدير قاعدة البيانات. أعد المحاولة.',
  dbBackupImportError: 'تعذر استيراد النسخة. تحقق من الملف (.tvb أو .db) وأعد المحاولة.',
  dbBackupHealthNone: '⚠ لا توجد أي نسخة احتياطية — بياناتك غير محمية.',
  dbBackupHealthStale: (hours: number) =>
    `⚠ آخر نسخة احتياطية منذ ${formatInteger(hours)} ساعة — تحقق من مساحة القرص.`,
  dbBackupHealthOk: (hours: number) =>
    `آخر نسخة احتياطية منذ ${formatInteger(hours)} ساعة.`,
  dbBackupExternalTitle: 'نسخة خارج القرص C',
  dbBackupExternalDesc:
    'اختر قرصا خارجيا أو مفتاح USB أو مجلد شبكة. بدونه تبقى كل النسخ على نفس القرص، وعطب واحد يمحو كل شيء.',
  dbBackupExternalNone: '⚠ لا يوجد مجلد خارجي — كل النسخ على نفس القرص مع قاعدة البيانات.',
  dbBackupExternalSameDisk: '⚠ المجلد المختار على نفس القرص — لا يحمي من عطب القرص أو الفيروسات.',
  dbBackupExternalUnreachable: (dir: string) =>
    `⚠ المجلد غير متاح الآن: ${dir} — تحقق من توصيل القرص.`,
  dbBackupExternalOk: (dir: string, hours: number) =>
    `نسخة خارجية منذ ${formatInteger(hours)} ساعة في: ${dir}`,
  dbBackupExternalNever: (dir: string) =>
    `⚠ لم تُنشأ أي نسخة بعد في: ${dir}`,
  dbBackupExternalChooseBtn: 'اختيار مجلد',
  dbBackupExternalClearBtn: 'إزالة',
  dbBackupExternalSetError: (message: string) =>
    `تعذر استخدام هذا المجلد: ${message}`,
  dbBackupHealthUnknown: 'تعذر معرفة حالة النسخ الاحتياطي. لا يعني ذلك أن النسخ سليمة — تحقّق منها.',
  dbBackupServerManaged: 'النسخ الاحتياطي يُدار على جهاز الخادم. هذه الحالة تخص الخادم.',

  // Update panel and the back-up-first dialog
  updateTitle: 'تحديث البرنامج',
  updateDesc: 'تحقق من وجود إصدار جديد وثبّته دون فقدان بياناتك',
  updateUnknown: 'غير متوفر',
  updateRefreshAria: 'التحقق من التحديثات',
  updateUpToDateLabel: (current: string) =>
    `الإصدار ${current} — محدّث`,
  updateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} متاح`,
  updateInstallBtn: 'تثبيت التحديث',
  updateInstalling: 'جاري التحميل…',
  updateInstallError: 'تعذّر تثبيت التحديث',
  updateBackupTitle: 'احفظ بياناتك قبل التحديث',
  updateBackupWarning: 'قبل تثبيت التحديث، احفظ نسخة من بياناتك. هذا يحميك من أي فقدان محتمل للبيانات.',
  updateBackupAutoNote: 'يتم أيضًا إنشاء نسخة احتياطية تلقائية، لكن يُنصح بشدة بحفظ نسخة خارجية إضافية.',
  updateBackupInstructionsTitle: 'طريقة الحفظ:',
  updateBackupStep1: '١. اضغط «احفظ بياناتي الآن» واختر مكانًا (مثلاً مجلد المستندات).',
  updateBackupStep2: '٢. انسخ الملف الناتج (.tvb) إلى قرص USB أو إلى التخزين السحابي.',
  updateBackupStep3: '٣. للاستعادة لاحقًا: الإعدادات ← النسخ الاحتياطي ← استعادة.',
  updateBackupNowBtn: 'احفظ بياناتي الآن',
  updateBackupSaving: 'جارٍ الحفظ…',
  updateBackupDoneLabel: (path: string) =>
    `تم حفظ النسخة الاحتياطية ✓: ${path}`,
  updateBackupErrorLabel: 'تعذّر حفظ النسخة الاحتياطية',
  updateBackupHaveCheckbox: 'لديّ بالفعل نسخة احتياطية حديثة من بياناتي',
  updateBackupContinueBtn: 'ثبّت التحديث الآن',

  // Network panel of the settings section
  networkUnavailable: 'غير متوفر',
  networkRefresh: 'تحديث',
  networkTitle: 'شبكة متعددة المحطات',
  networkServer: 'خادم (قاعدة البيانات)',
  networkClient: 'عميل',
  networkServerIp: 'عنوان IP الخادم',
  networkPostNumber: 'رقم المحطة',
  networkPostLabel: 'اسم المحطة',
  networkConfigured: 'تم التكوين',
  networkSaved: 'تم حفظ إعدادات الشبكة.',
  networkTest: 'اختبار',
  networkSave: 'حفظ',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  networkStationsLine: (count: number) =>
    `عدد محطات المحل: ${formatInteger(count)}`,
  networkStationCount: 'عدد المحطات',
  networkShopName: 'اسم المحل',
  networkTokenTitle: 'رمز الشبكة',
  networkTokenHint: 'يُدخَل في كل محطة عميل.',
  networkTokenNone: 'لا يوجد رمز بعد: يُنشأ عند أول حفظ كخادم.',
  networkTokenCopy: 'نسخ',
  networkTokenCopied: 'تم نسخ الرمز.',
  networkTokenCopyFailed: 'تعذّر النسخ: حدّد الرمز وانسخه يدويًا.',
  networkTokenNew: 'رمز جديد',
  networkTokenNewTitle: 'إنشاء رمز جديد؟',
  networkTokenNewMessage: 'ستنقطع محطات العملاء عن الخادم إلى أن يُدخَل فيها الرمز الجديد.',
  networkTokenNewConfirm: 'إنشاء',
  networkTokenNewDone: 'تم حفظ الرمز الجديد: أدخله في كل محطة عميل.',
  networkTokenInput: 'رمز محطة الخادم',
  networkTokenInputHint: 'اتركه فارغًا للإبقاء على الرمز المحفوظ.',

  // Store profile panel of the settings section
  storeProfileTitle: 'معلومات المتجر',
  storeProfileDesc:
    'الاسم، المعرفات الضريبية، العنوان، الهاتف والشعار — تُستخدم لاحقاً على الفواتير والوصولات والتذاكر.',
  storeProfileHint: 'يُحفظ على هذا الجهاز عند الضغط على «حفظ». الربط بالمستندات قادم.',
  storeProfileSaveBtn: 'حفظ',
  storeProfileSaved: 'تم الحفظ',
  storeProfileLoadError: (message: string) =>
    `تعذر تحميل بيانات المحل (${message}). لم يتم عرض النموذج حتى لا تُمحى بياناتك عند الحفظ. أعد المحاولة.`,
  storeProfileRetry: 'إعادة المحاولة',
  storeProfileFieldStoreName: 'اسم المتجر',
  storeProfileFieldNif: 'NIF',
  storeProfileFieldRc: 'RC',
  storeProfileFieldAi: 'AI',
  storeProfileFieldNis: 'NIS',
  storeProfileFieldAddress: 'العنوان',
  storeProfileFieldPhone: 'الهاتف',
  storeProfileFieldEmail: 'البريد الإلكتروني',
  storeProfileFieldFax: 'الفاكس',
  storeProfileFieldLogo: 'الشعار',
  storeProfilePhStoreName: 'مثال: TechRepair Alger',
  storeProfileLogoPick: 'اختيار صورة',
  storeProfileLogoRemove: 'إزالة الشعار',
  storeProfileLogoEmpty: 'لا شعار',
  storeProfileLogoInvalid: 'صورة غير صالحة.',
  storeProfileLogoTooLarge: 'الصورة كبيرة جداً (حد أقصى 2 ميغابايت).',
};
