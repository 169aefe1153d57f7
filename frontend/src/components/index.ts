// The building blocks that every screen of the dashboard page shares.
export { ActionTooltip, actionTooltipTarget } from './ActionTooltip';
export { BusyButton, type BusyButtonProps, type BusyButtonVariant } from './BusyButton';
export { PdfAttachment, type PdfAttachmentProps, type PdfAttachmentStrings } from './PdfAttachment';
export { receiptPdfTarget, stockItemPdfTarget, type PdfAttachmentTarget } from './pdfAttachmentTarget';
export { comboItems, moveHighlight, type ComboItem } from './comboboxModel';
export { ConfirmModal, type ConfirmModalProps } from './ConfirmModal';
export { CustomerPicker, type CustomerPickerProps } from './CustomerPicker';
export {
  customerEntryText,
  customerSearchPauseMs,
  type CustomerSearch,
  type PickedCustomer,
} from './useCustomerSearch';
export {
  FrameConfirmModal,
  useFrameConfirm,
  type FrameConfirm,
  type FrameConfirmModalProps,
  type FrameConfirmRequest,
  type FrameConfirmStrings,
} from './FrameConfirm';
export {
  FloatingPanel,
  floatingPanelPlacement,
  type FloatingPanelPlacement,
  type FloatingPanelPositionOptions,
  type FloatingPanelProps,
} from './FloatingPanel';
export { Field, type FieldProps } from './Field';
export { InfoModal, type InfoModalProps } from './InfoModal';
export { Pagination, pageCountOf, type PaginationProps } from './Pagination';
export { paginationItems, type PaginationItem } from './paginationItems';
export { PaymentMethodPicker, type PaymentMethodPickerProps } from './PaymentMethodPicker';
export * from './paymentMethods';
export { RequiredMark } from './RequiredMark';
export * from './requiredFields';
export { minimumBusyMs, submitGuard, useSubmitGuard, waitMinimumBusy, type SubmitGuard } from './submitGuard';
export { Switch, type SwitchProps } from './Switch';
export { SuggestionCombobox, type SuggestionComboboxProps } from './SuggestionCombobox';
export { hydrateSuggestionLists, loadSuggestionList, saveSuggestionList, suggestionListKeys } from './suggestionStore';
