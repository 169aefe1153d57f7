// The Arabic texts of the settings section: its frame, the backup, update, network and store
// profile panels. They give the shape that the other languages of this area follow.

import { formatInteger } from '../../../format/numberFormat';

export const ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'إعدادات العرض',
  settingsGeneralTitle: 'الإعدادات العامة',
  settingsNightTitle: 'الوضع الليلي',
  settingsNightDesc: 'لوحة التحكم بالكامل — بنفس الزجاج والإضاءة الخفيفة',
  settingsNightSwitchAria: 'تبديل الوضع الليلي',
  settingsLangTitle: 'اللغة',
  settingsLangDesc: 'اختر لغة الواجهة (يتم الحفظ على هذا الجهاز)',
  settingsLangChipAr: 'العربية',
  settingsLangChipFr: 'Français',
  settingsLangChipEn: 'English',
  settingsLangChipEs: 'Español',
  settingsTabGeneral: 'عام',
  settingsTabAccounts: 'الحسابات والصلاحيات',

  // Backup panel of the settings section
  settingsDbBackupTitle: 'نسخ احتياطي لقاعدة البيانات',
  settingsDbBackupDesc:
    'تصدير نسخة قابلة للنقل (.tvb) — تُستورد بعد التحديث أو على جهاز آخر. مفتاحها داخل الملف: من يملكه يستطيع فتحه، فاحفظه في مكان آمن. الاستيراد يقبل .tvb أو .db قديم.',
  settingsDbBackupFileFilter: 'نسخة Tolvane قابلة للنقل (المفتاح داخلها)',
  settingsDbBackupLegacyFilter: 'قاعدة SQLite قديمة',
  settingsDbBackupExportBtn: 'تصدير (.tvb)',
  settingsDbBackupImportBtn: 'استيراد',
  settingsDbBackupImportConfirm:
    'سيتم استبدال جميع البيانات الحالية في التطبيق بمحتوى ملف النسخ الاحتياطي. هل تريد المتابعة؟',
  settingsDbBackupExportSuccess: (path: string) =>
    `تم حفظ النسخة الاحتياطية:\n${path}`,
  settingsDbBackupImportSuccess: 'تم استيراد قاعدة البيانات بنجاح.',
  settingsDbBackupExportError: 'تعذر تصدير قاعدة البيانات. أعد المحاولة.',
  settingsDbBackupImportError: 'تعذر استيراد النسخة. تحقق من الملف (.tvb أو .db) وأعد المحاولة.',
  settingsDbBackupHealthNone: '⚠ لا توجد أي نسخة احتياطية — بياناتك غير محمية.',
  settingsDbBackupHealthStale: (hours: number) =>
    `⚠ آخر نسخة احتياطية منذ ${formatInteger(hours)} ساعة — تحقق من مساحة القرص.`,
  settingsDbBackupHealthOk: (hours: number) =>
    `آخر نسخة احتياطية منذ ${formatInteger(hours)} ساعة.`,
  settingsDbBackupExternalTitle: 'نسخة خارج القرص C',
  settingsDbBackupExternalDesc:
    'اختر قرصا خارجيا أو مفتاح USB أو مجلد شبكة. بدونه تبقى كل النسخ على نفس القرص، وعطب واحد يمحو كل شيء.',
  settingsDbBackupExternalNone: '⚠ لا يوجد مجلد خارجي — كل النسخ على نفس القرص مع قاعدة البيانات.',
  settingsDbBackupExternalSameDisk: '⚠ المجلد المختار على نفس القرص — لا يحمي من عطب القرص أو الفيروسات.',
  settingsDbBackupExternalUnreachable: (dir: string) =>
    `⚠ المجلد غير متاح الآن: ${dir} — تحقق من توصيل القرص.`,
  settingsDbBackupExternalOk: (dir: string, hours: number) =>
    `نسخة خارجية منذ ${formatInteger(hours)} ساعة في: ${dir}`,
  settingsDbBackupExternalNever: (dir: string) =>
    `⚠ لم تُنشأ أي نسخة بعد في: ${dir}`,
  settingsDbBackupExternalChooseBtn: 'اختيار مجلد',
  settingsDbBackupExternalClearBtn: 'إزالة',
  settingsDbBackupExternalSetError: (message: string) =>
    `تعذر استخدام هذا المجلد: ${message}`,
  settingsDbBackupHealthUnknown: 'تعذر معرفة حالة النسخ الاحتياطي. لا يعني ذلك أن النسخ سليمة — تحقّق منها.',
  settingsDbBackupServerManaged: 'النسخ الاحتياطي يُدار على جهاز الخادم. هذه الحالة تخص الخادم.',

  // Update panel and the back-up-first dialog
  settingsUpdateTitle: 'تحديث البرنامج',
  settingsUpdateDesc: 'تحقق من وجود إصدار جديد وثبّته دون فقدان بياناتك',
  settingsUpdateUnknown: 'غير متوفر',
  settingsUpdateRefreshAria: 'التحقق من التحديثات',
  settingsUpdateUpToDateLabel: (current: string) =>
    `الإصدار ${current} — محدّث`,
  settingsUpdateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} متاح`,
  settingsUpdateInstallBtn: 'تثبيت التحديث',
  settingsUpdateInstalling: 'جاري التحميل…',
  settingsUpdateInstallError: 'تعذّر تثبيت التحديث',
  settingsUpdateBackupTitle: 'احفظ بياناتك قبل التحديث',
  settingsUpdateBackupWarning: 'قبل تثبيت التحديث، احفظ نسخة من بياناتك. هذا يحميك من أي فقدان محتمل للبيانات.',
  settingsUpdateBackupAutoNote: 'يتم أيضًا إنشاء نسخة احتياطية تلقائية، لكن يُنصح بشدة بحفظ نسخة خارجية إضافية.',
  settingsUpdateBackupInstructionsTitle: 'طريقة الحفظ:',
  settingsUpdateBackupStep1: '١. اضغط «احفظ بياناتي الآن» واختر مكانًا (مثلاً مجلد المستندات).',
  settingsUpdateBackupStep2: '٢. انسخ الملف الناتج (.tvb) إلى قرص USB أو إلى التخزين السحابي.',
  settingsUpdateBackupStep3: '٣. للاستعادة لاحقًا: الإعدادات ← النسخ الاحتياطي ← استعادة.',
  settingsUpdateBackupNowBtn: 'احفظ بياناتي الآن',
  settingsUpdateBackupSaving: 'جارٍ الحفظ…',
  settingsUpdateBackupDoneLabel: (path: string) =>
    `تم حفظ النسخة الاحتياطية ✓: ${path}`,
  settingsUpdateBackupErrorLabel: 'تعذّر حفظ النسخة الاحتياطية',
  settingsUpdateBackupHaveCheckbox: 'لديّ بالفعل نسخة احتياطية حديثة من بياناتي',
  settingsUpdateBackupContinueBtn: 'ثبّت التحديث الآن',

  // Network panel of the settings section
  settingsNetworkUnavailable: 'غير متوفر',
  settingsNetworkRefresh: 'تحديث',
  settingsNetworkTitle: 'شبكة متعددة المحطات',
  settingsNetworkServer: 'خادم (قاعدة البيانات)',
  settingsNetworkClient: 'عميل',
  settingsNetworkServerIp: 'عنوان IP الخادم',
  settingsNetworkPostNumber: 'رقم المحطة',
  settingsNetworkPostLabel: 'اسم المحطة',
  settingsNetworkConfigured: 'تم التكوين',
  settingsNetworkSaved: 'تم حفظ إعدادات الشبكة.',
  settingsNetworkTest: 'اختبار',
  settingsNetworkSave: 'حفظ',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  settingsNetworkStationsLine: (count: number) =>
    `عدد محطات المحل: ${formatInteger(count)}`,
  settingsNetworkStationCount: 'عدد المحطات',
  settingsNetworkShopName: 'اسم المحل',
  settingsNetworkTokenTitle: 'رمز الشبكة',
  settingsNetworkTokenHint: 'يُدخَل في كل محطة عميل.',
  settingsNetworkTokenNone: 'لا يوجد رمز بعد: يُنشأ عند أول حفظ كخادم.',
  settingsNetworkTokenCopy: 'نسخ',
  settingsNetworkTokenCopied: 'تم نسخ الرمز.',
  settingsNetworkTokenCopyFailed: 'تعذّر النسخ: حدّد الرمز وانسخه يدويًا.',
  settingsNetworkTokenNew: 'رمز جديد',
  settingsNetworkTokenNewTitle: 'إنشاء رمز جديد؟',
  settingsNetworkTokenNewMessage: 'ستنقطع محطات العملاء عن الخادم إلى أن يُدخَل فيها الرمز الجديد.',
  settingsNetworkTokenNewConfirm: 'إنشاء',
  settingsNetworkTokenNewDone: 'تم حفظ الرمز الجديد: أدخله في كل محطة عميل.',
  settingsNetworkTokenInput: 'رمز محطة الخادم',
  settingsNetworkTokenInputHint: 'اتركه فارغًا للإبقاء على الرمز المحفوظ.',

  // Store profile panel of the settings section
  settingsStoreProfileTitle: 'معلومات المتجر',
  settingsStoreProfileDesc:
    'الاسم، المعرفات الضريبية، العنوان، الهاتف والشعار — تُستخدم لاحقاً على الفواتير والوصولات والتذاكر.',
  settingsStoreProfileHint: 'يُحفظ على هذا الجهاز عند الضغط على «حفظ». الربط بالمستندات قادم.',
  settingsStoreProfileSaveBtn: 'حفظ',
  settingsStoreProfileSaved: 'تم الحفظ',
  settingsStoreProfileLoadError: (message: string) =>
    `تعذر تحميل بيانات المحل (${message}). لم يتم عرض النموذج حتى لا تُمحى بياناتك عند الحفظ. أعد المحاولة.`,
  settingsStoreProfileRetry: 'إعادة المحاولة',
  settingsStoreProfileFieldStoreName: 'اسم المتجر',
  settingsStoreProfileFieldNif: 'NIF',
  settingsStoreProfileFieldRc: 'RC',
  settingsStoreProfileFieldAi: 'AI',
  settingsStoreProfileFieldNis: 'NIS',
  settingsStoreProfileFieldAddress: 'العنوان',
  settingsStoreProfileFieldPhone: 'الهاتف',
  settingsStoreProfileFieldEmail: 'البريد الإلكتروني',
  settingsStoreProfileFieldFax: 'الفاكس',
  settingsStoreProfileFieldLogo: 'الشعار',
  settingsStoreProfilePhStoreName: 'مثال: TechRepair Alger',
  settingsStoreProfileLogoPick: 'اختيار صورة',
  settingsStoreProfileLogoRemove: 'إزالة الشعار',
  settingsStoreProfileLogoEmpty: 'لا شعار',
  settingsStoreProfileLogoInvalid: 'صورة غير صالحة.',
  settingsStoreProfileLogoTooLarge: 'الصورة كبيرة جداً (حد أقصى 2 ميغابايت).',
};
