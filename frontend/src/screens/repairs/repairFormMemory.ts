// The memory of the repair form's brand, colour and fault fields: which values each field
// offers, and how the shop's own values are remembered, edited and removed. Each field is one
// suggestion family; its context is the values of the repairs loaded in the list.
import type { UiLanguage } from '../../i18n/languages';
import {
  brandFamily,
  colorFamily,
  contextValues,
  familyComboboxProps,
  familyHide,
  familyManageable,
  familyRemember,
  familyRename,
  familySuggestions,
  issueFamily,
  type FamilyComboboxProps,
  type SuggestionFamily,
} from '../../suggestions';

export type RepairMemoryField = 'brand' | 'color' | 'issue';

export const repairMemoryFields: readonly RepairMemoryField[] = ['brand', 'color', 'issue'];

const families: Record<RepairMemoryField, SuggestionFamily> = {
  brand: brandFamily,
  color: colorFamily,
  issue: issueFamily,
};

/** The brand, colour and fault of a repair, as the form and the list hold them. */
export interface RepairMemoryValues {
  brand: string;
  color: string;
  issue: string;
}

/** The context of a field: the trimmed non-blank values of the loaded repairs, each once. */
export function repairFieldContext(field: RepairMemoryField, repairs: readonly Partial<RepairMemoryValues>[]): string[] {
  return contextValues(repairs, (repair) => repair[field]);
}

/** The options of a field in the interface language, sorted. */
export function repairFieldOptions(
  field: RepairMemoryField,
  language: UiLanguage,
  context: readonly string[],
): string[] {
  return familySuggestions(families[field], language, context);
}

/** Adds a value to the field's saved list unless it is blank, offered already or saved already. */
export function rememberRepairFieldValue(
  field: RepairMemoryField,
  value: string,
  context: readonly string[],
  language: UiLanguage,
): void {
  familyRemember(families[field], value, context, language);
}

/** Whether the value gets edit and delete buttons: not blank and not built-in. */
export function canManageRepairFieldValue(field: RepairMemoryField, value: string, language: UiLanguage): boolean {
  return familyManageable(families[field], value, language);
}

/** Takes a shop value off the saved list and onto the hidden list. */
export function deleteRepairFieldValue(field: RepairMemoryField, value: string, language: UiLanguage): void {
  familyHide(families[field], value, language);
}

/** Replaces a shop value by another one (nothing when either is built-in or both are one value). */
export function editRepairFieldValue(
  field: RepairMemoryField,
  oldValue: string,
  newValue: string,
  language: UiLanguage,
): void {
  familyRename(families[field], oldValue, newValue, language);
}

/** After a successful save: remembers the repair's brand, colour and fault in their saved lists. */
export function rememberSavedRepair(
  repair: RepairMemoryValues,
  loaded: readonly Partial<RepairMemoryValues>[],
  language: UiLanguage,
): void {
  for (const field of repairMemoryFields) {
    rememberRepairFieldValue(field, repair[field], repairFieldContext(field, loaded), language);
  }
}

/**
 * What one field hands to its `SuggestionCombobox`: options, context and the four callbacks;
 * `onChanged` runs after each of them so that the form recomputes the options.
 */
export function repairFieldComboboxProps(
  field: RepairMemoryField,
  language: UiLanguage,
  context: readonly string[],
  onChanged?: () => void,
): FamilyComboboxProps {
  return familyComboboxProps(families[field], language, context, onChanged);
}
