// The texts of the clock-in screen, the badge toast, the printed badge and the month panel,
// one table per interface language. Arabic is the default and reads right to left.
import type { UiLanguage } from '../../i18n';

export interface AttendanceStrings {
  screenTitle: string;
  screenHint: string;
  openScreen: string;
  close: string;
  waiting: string;
  scanIn: (name: string) => string;
  scanOut: (name: string) => string;
  scanIgnored: string;
  scanUnknown: string;
  scanError: string;
  todayTitle: string;
  todayEmpty: string;
  thEmployee: string;
  thIn: string;
  thOut: string;
  thHours: string;
  thStatus: string;
  present: string;
  gone: string;
  totalPresent: (n: number) => string;
  manualCode: string;
  manualCodePh: string;
  manualSubmit: string;
  pickEmpty: string;
  actionIn: string;
  actionOut: string;
  actionDone: string;
  scanDayDone: (name: string) => string;
  badgeTitle: string;
  printBadge: string;
  badgeCodeLabel: string;
  badgeScanTitle: string;
  badgeScanHint: string;
  badgeHolder: string;
  badgeMatricule: string;
  badgePhone: string;
  badgePayType: string;
  badgeIssuedAt: string;
  badgeCareNote: string;
  badgeFooter: string;
  sectionTitle: string;
  kpiDays: string;
  kpiDaysFoot: string;
  kpiHours: string;
  kpiHoursFoot: string;
  thDate: string;
  thSessions: string;
  monthEmpty: string;
  stillIn: string;
  missingOut: string;
  deleteRow: string;
  confirmDelete: string;
  hoursMinutes: (hours: number, minutes: number) => string;
}

const ar: AttendanceStrings = {
  screenTitle: 'شاشة التوقيت',
  screenHint: 'مرّر بطاقة العامل أمام القارئ: أول مسح = دخول، الثاني = خروج. مرة واحدة في اليوم.',
  openScreen: 'شاشة التوقيت',
  close: 'إغلاق',
  waiting: 'في انتظار مسح البطاقة…',
  scanIn: (name) => `${name} — دخول`,
  scanOut: (name) => `${name} — خروج`,
  scanIgnored: 'تم تجاهل مسح مكرر',
  scanUnknown: 'بطاقة غير معروفة',
  scanError: 'تعذر تسجيل التوقيت',
  todayTitle: 'حضور اليوم',
  todayEmpty: 'لا يوجد أي تسجيل اليوم',
  thEmployee: 'العامل',
  thIn: 'الدخول',
  thOut: 'الخروج',
  thHours: 'المدة',
  thStatus: 'الحالة',
  present: 'حاضر',
  gone: 'غادر',
  totalPresent: (n) => `${n} حاضر الآن`,
  manualCode: 'رمز البطاقة أو اسم العامل',
  manualCodePh: 'EMP-0001 أو الاسم…',
  manualSubmit: 'تسجيل',
  pickEmpty: 'لا يوجد عامل بهذا الاسم',
  actionIn: 'دخول',
  actionOut: 'خروج',
  actionDone: 'انتهى اليوم',
  scanDayDone: (name) => `${name} — تم تسجيل اليوم كاملا`,
  badgeTitle: 'بطاقة العامل',
  printBadge: 'طباعة البطاقة',
  badgeCodeLabel: 'رمز البطاقة',
  badgeScanTitle: 'مسح التوقيت',
  badgeScanHint: 'يرجى تمرير هذا الرمز الشريطي أمام القارئ لتسجيل التوقيت',
  badgeHolder: 'الاسم',
  badgeMatricule: 'الرقم',
  badgePhone: 'الهاتف',
  badgePayType: 'نوع الأجر',
  badgeIssuedAt: 'صدرت في',
  badgeCareNote: 'لا تثنِ ولا تخدش منطقة الرمز الشريطي',
  badgeFooter: 'بطاقة شخصية — يرجى الحفاظ عليها',
  sectionTitle: 'الحضور',
  kpiDays: 'أيام العمل',
  kpiDaysFoot: 'أيام بها تسجيل هذا الشهر',
  kpiHours: 'ساعات العمل',
  kpiHoursFoot: 'مجموع الجلسات المغلقة',
  thDate: 'التاريخ',
  thSessions: 'الجلسات',
  monthEmpty: 'لا يوجد توقيت في هذا الشهر',
  stillIn: 'لم يخرج بعد',
  missingOut: 'خروج غير مسجّل',
  deleteRow: 'حذف',
  confirmDelete: 'حذف هذا التسجيل؟',
  hoursMinutes: (hours, minutes) => `${hours} س ${minutes} د`,
};

const fr: AttendanceStrings = {
  screenTitle: 'Ecran de pointage',
  screenHint: 'Passez la carte devant la douchette : 1er scan = entree, 2e = sortie. Une seule fois par jour.',
  openScreen: 'Ecran de pointage',
  close: 'Fermer',
  waiting: 'En attente du scan…',
  scanIn: (name) => `${name} — entree`,
  scanOut: (name) => `${name} — sortie`,
  scanIgnored: 'Scan double ignore',
  scanUnknown: 'Badge inconnu',
  scanError: 'Pointage impossible',
  todayTitle: "Pointages du jour",
  todayEmpty: 'Aucun pointage aujourd hui',
  thEmployee: 'Employe',
  thIn: 'Entree',
  thOut: 'Sortie',
  thHours: 'Heures',
  thStatus: 'Etat',
  present: 'Present',
  gone: 'Parti',
  totalPresent: (n) => `${n} present(s)`,
  manualCode: 'Code badge ou nom',
  manualCodePh: 'EMP-0001 ou nom…',
  manualSubmit: 'Pointer',
  pickEmpty: 'Aucun employe a ce nom',
  actionIn: 'Entree',
  actionOut: 'Sortie',
  actionDone: 'Journee faite',
  scanDayDone: (name) => `${name} — journee deja pointee`,
  badgeTitle: 'Badge employe',
  printBadge: 'Imprimer le badge',
  badgeCodeLabel: 'Code badge',
  badgeScanTitle: 'Pointage',
  badgeScanHint: 'Veuillez passer ce code-barres devant la douchette pour le pointage',
  badgeHolder: 'Titulaire',
  badgeMatricule: 'Matricule',
  badgePhone: 'Telephone',
  badgePayType: 'Salaire',
  badgeIssuedAt: 'Emis le',
  badgeCareNote: 'Ne pas plier ni rayer la zone du code-barres',
  badgeFooter: 'Carte personnelle - a conserver',
  sectionTitle: 'Pointage',
  kpiDays: 'Jours travailles',
  kpiDaysFoot: 'Jours pointes ce mois-ci',
  kpiHours: 'Heures travaillees',
  kpiHoursFoot: 'Total des sessions closes',
  thDate: 'Date',
  thSessions: 'Sessions',
  monthEmpty: 'Aucun pointage ce mois-ci',
  stillIn: 'Encore present',
  missingOut: 'Sortie non pointee',
  deleteRow: 'Supprimer',
  confirmDelete: 'Supprimer ce pointage ?',
  hoursMinutes: (hours, minutes) => `${hours} h ${minutes} min`,
};

const en: AttendanceStrings = {
  screenTitle: 'Clock-in screen',
  screenHint: 'Pass the badge in front of the scanner: 1st scan = in, 2nd = out. Once a day.',
  openScreen: 'Clock-in screen',
  close: 'Close',
  waiting: 'Waiting for a scan…',
  scanIn: (name) => `${name} — in`,
  scanOut: (name) => `${name} — out`,
  scanIgnored: 'Repeated scan ignored',
  scanUnknown: 'Unknown badge',
  scanError: 'Clock-in failed',
  todayTitle: "Today's attendance",
  todayEmpty: 'No attendance today',
  thEmployee: 'Employee',
  thIn: 'In',
  thOut: 'Out',
  thHours: 'Hours',
  thStatus: 'Status',
  present: 'Present',
  gone: 'Left',
  totalPresent: (n) => `${n} present`,
  manualCode: 'Badge code or name',
  manualCodePh: 'EMP-0001 or name…',
  manualSubmit: 'Clock',
  pickEmpty: 'No employee by that name',
  actionIn: 'In',
  actionOut: 'Out',
  actionDone: 'Day done',
  scanDayDone: (name) => `${name} — day already recorded`,
  badgeTitle: 'Employee badge',
  printBadge: 'Print badge',
  badgeCodeLabel: 'Badge code',
  badgeScanTitle: 'Clock-in',
  badgeScanHint: 'Please pass this barcode in front of the scanner to clock in or out',
  badgeHolder: 'Holder',
  badgeMatricule: 'Number',
  badgePhone: 'Phone',
  badgePayType: 'Pay type',
  badgeIssuedAt: 'Issued on',
  badgeCareNote: 'Do not fold or scratch the barcode area',
  badgeFooter: 'Personal card - keep it safe',
  sectionTitle: 'Attendance',
  kpiDays: 'Days worked',
  kpiDaysFoot: 'Days with a scan this month',
  kpiHours: 'Hours worked',
  kpiHoursFoot: 'Total of closed sessions',
  thDate: 'Date',
  thSessions: 'Sessions',
  monthEmpty: 'No attendance this month',
  stillIn: 'Still in',
  missingOut: 'Check-out missing',
  deleteRow: 'Delete',
  confirmDelete: 'Delete this entry?',
  hoursMinutes: (hours, minutes) => `${hours} h ${minutes} min`,
};

const es: AttendanceStrings = {
  screenTitle: 'Pantalla de fichaje',
  screenHint: 'Pase la tarjeta delante del lector: 1.er escaneo = entrada, 2.º = salida. Una vez al dia.',
  openScreen: 'Pantalla de fichaje',
  close: 'Cerrar',
  waiting: 'Esperando el escaneo…',
  scanIn: (name) => `${name} — entrada`,
  scanOut: (name) => `${name} — salida`,
  scanIgnored: 'Escaneo repetido ignorado',
  scanUnknown: 'Tarjeta desconocida',
  scanError: 'Fichaje imposible',
  todayTitle: 'Fichajes de hoy',
  todayEmpty: 'Ningun fichaje hoy',
  thEmployee: 'Empleado',
  thIn: 'Entrada',
  thOut: 'Salida',
  thHours: 'Horas',
  thStatus: 'Estado',
  present: 'Presente',
  gone: 'Salio',
  totalPresent: (n) => `${n} presente(s)`,
  manualCode: 'Codigo de tarjeta o nombre',
  manualCodePh: 'EMP-0001 o nombre…',
  manualSubmit: 'Fichar',
  pickEmpty: 'Ningun empleado con ese nombre',
  actionIn: 'Entrada',
  actionOut: 'Salida',
  actionDone: 'Dia completo',
  scanDayDone: (name) => `${name} — dia ya fichado`,
  badgeTitle: 'Tarjeta de empleado',
  printBadge: 'Imprimir tarjeta',
  badgeCodeLabel: 'Codigo de tarjeta',
  badgeScanTitle: 'Fichaje',
  badgeScanHint: 'Pase este codigo de barras delante del lector para fichar',
  badgeHolder: 'Titular',
  badgeMatricule: 'Numero',
  badgePhone: 'Telefono',
  badgePayType: 'Tipo de pago',
  badgeIssuedAt: 'Emitida el',
  badgeCareNote: 'No doblar ni rayar la zona del codigo de barras',
  badgeFooter: 'Tarjeta personal - consérvela',
  sectionTitle: 'Asistencia',
  kpiDays: 'Dias trabajados',
  kpiDaysFoot: 'Dias fichados este mes',
  kpiHours: 'Horas trabajadas',
  kpiHoursFoot: 'Total de sesiones cerradas',
  thDate: 'Fecha',
  thSessions: 'Sesiones',
  monthEmpty: 'Ningun fichaje este mes',
  stillIn: 'Aun presente',
  missingOut: 'Salida no fichada',
  deleteRow: 'Eliminar',
  confirmDelete: '¿Eliminar este fichaje?',
  hoursMinutes: (hours, minutes) => `${hours} h ${minutes} min`,
};

export const attendanceStrings: Readonly<Record<UiLanguage, AttendanceStrings>> = { ar, fr, en, es };

/** The locale of dates and times in each interface language. */
export function dateLocale(language: UiLanguage): string {
  if (language === 'ar') return 'ar-DZ';
  if (language === 'fr') return 'fr-FR';
  if (language === 'es') return 'es-ES';
  return 'en-GB';
}

/** Whole hours and minutes of a duration: rounded to the minute, never below zero. */
export function formatAttendanceMinutes(language: UiLanguage, minutes: number): string {
  const whole = Number.isFinite(minutes) ? Math.max(0, Math.round(minutes)) : 0;
  return attendanceStrings[language].hoursMinutes(Math.floor(whole / 60), whole % 60);
}

/** The code printed on a badge: the stored one, or "EMP-" and the id when none was stored. */
export function badgeDisplayCode(badgeCode: string, employeeId: number): string {
  const code = badgeCode.trim();
  if (code === '' || code === '-' || code === '—') return `EMP-${employeeId}`;
  return code;
}
