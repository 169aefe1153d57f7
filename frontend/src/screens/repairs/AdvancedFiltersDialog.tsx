// The advanced filters of the repairs list: a second status, device, fault, the intake day
// range and the price range. The dialog edits a copy; Apply hands it back, Reset hands back
// the defaults. Props in, markup out, no calls.
import { useState } from 'react';
import { Field } from '../../components';
import {
  allChoiceWord,
  type DashboardStrings,
  lateRepairWord,
  repairStatusLabel,
  repairStatusWords,
  type TextDirection,
  type UiLanguage,
} from '../../i18n';
import { type AdvancedFilters, advancedPart, defaultRepairFilters } from './repairFilters';

export interface AdvancedFiltersDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  initial: AdvancedFilters;
  onApply: (filters: AdvancedFilters) => void;
  onClose: () => void;
}

const textFields = [
  ['device', 'repairsFilterDevice', 'repairsFilterDevicePh', 'text'],
  ['issue', 'repairsFilterIssue', 'repairsFilterIssuePh', 'text'],
  ['dateFrom', 'repairsFilterDateFrom', null, 'date'],
  ['dateTo', 'repairsFilterDateTo', null, 'date'],
  ['minPrice', 'repairsFilterMinPrice', null, 'text'],
  ['maxPrice', 'repairsFilterMaxPrice', null, 'text'],
] as const;

export function AdvancedFiltersDialog({ strings, language, dir, initial, onApply, onClose }: AdvancedFiltersDialogProps) {
  const [draft, setDraft] = useState<AdvancedFilters>(initial);
  const statuses = [allChoiceWord, ...repairStatusWords, lateRepairWord];
  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal rp-filters-modal" role="dialog" aria-modal="true" aria-label={strings.repairsFiltersAria} dir={dir}>
        <div className="rm-header">
          <h3>{strings.repairsFiltersTitle}</h3>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={onClose}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onApply(draft);
          }}
        >
          <div className="list-fieldset">
            <Field label={strings.repairsFilterStatus}>
              <select value={draft.advancedStatus} onChange={(e) => setDraft({ ...draft, advancedStatus: e.target.value })}>
                {statuses.map((word) => (
                  <option key={word} value={word}>
                    {word === allChoiceWord ? strings.frameFilterAll : repairStatusLabel(language, word)}
                  </option>
                ))}
              </select>
            </Field>
            {textFields.map(([key, label, placeholder, type]) => (
              <Field key={key} label={strings[label]}>
                <input
                  type={type}
                  inputMode={key.endsWith('Price') ? 'numeric' : undefined}
                  placeholder={placeholder === null ? undefined : strings[placeholder]}
                  value={draft[key]}
                  onChange={(e) => setDraft({ ...draft, [key]: e.target.value })}
                />
              </Field>
            ))}
          </div>
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={() => onApply(advancedPart(defaultRepairFilters))}>
            {strings.repairsFiltersReset}
          </button>
          <button type="button" className="rm-btn rm-btn-add" onClick={() => onApply(draft)}>
            {strings.repairsFiltersApply}
          </button>
        </div>
      </div>
    </div>
  );
}
