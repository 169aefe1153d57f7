// The Arabic texts of the spare-parts screen (section parts). They give the shape that the
// other languages of this area follow.

import { formatInteger } from '../../../format/numberFormat';

export const ar = {
  // Figures
  partsKpiProducts: 'عدد القطع',
  partsKpiQuantity: 'الكمية في المخزون',
  partsKpiValue: 'قيمة المخزون (شراء)',
  // Search and filters
  partsSearchLabel: 'بحث',
  partsSearchPlaceholder: 'الاسم، التوافق، النوع، الباركود أو الرمز…',
  partsFilterSupplier: 'المورد',
  partsFilterAnySupplier: 'كل الموردين',
  partsFiltersReset: 'مسح الفلاتر',
  partsScanHint: 'امسح باركود القطعة للبحث عنها',
  // Table
  partsTableTitle: 'قائمة قطع الغيار',
  partsTableAria: 'جدول قطع الغيار',
  partsColName: 'القطعة',
  partsColCompatible: 'متوافقة مع',
  partsColType: 'النوع',
  partsColLocation: 'المكان',
  partsColQuantity: 'الكمية',
  partsColBuy: 'سعر الشراء',
  partsColSell: 'سعر البيع',
  partsColCode: 'الباركود / الرمز',
  partsColSupplier: 'المورد',
  partsColActions: 'إجراءات',
  partsEditAria: 'تعديل القطعة',
  partsDeleteAria: 'حذف القطعة',
  partsEmpty: 'لا توجد قطع مطابقة.',
  partsNoRecords: 'لا توجد قطع غيار مسجلة بعد.',
  partsLoadFailed: 'تعذر تحميل قائمة القطع.',
  partsPaginationTemplate: (first: number, last: number, count: number) =>
    `${formatInteger(first)}-${formatInteger(last)} من ${formatInteger(count)} قطعة`,
  // Form
  partsFormNewTitle: 'إضافة قطعة',
  partsFormEditTitle: 'تعديل القطعة',
  partsFieldName: 'اسم القطعة',
  partsFieldCompatible: 'متوافقة مع',
  partsFieldCompatiblePh: 'مثال: iPhone 11, 11 Pro',
  partsFieldType: 'النوع',
  partsFieldTypePh: 'مثال: شاشة، بطارية، موصل شحن',
  partsFieldLocation: 'مكان التخزين',
  partsFieldLocationPh: 'مثال: درج 3',
  partsFieldQuantity: 'الكمية',
  partsFieldBuy: 'سعر الشراء (DZD)',
  partsFieldSell: 'سعر البيع (DZD)',
  partsFieldBarcode: 'الباركود',
  partsSave: 'حفظ',
  partsCancel: 'إلغاء',
  partsSaveFailed: 'تعذر حفظ القطعة.',
  // Delete
  partsDeleteTitle: 'حذف القطعة',
  partsDeleteMessage: 'هل تريد حذف «{name}» من المخزون؟',
  partsDeleteConfirm: 'حذف',
  partsDeleteFailed: 'تعذر حذف القطعة.',
  // Spreadsheet
  partsSheetName: 'قطع الغيار',
};
