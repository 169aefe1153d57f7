// The repair form's state: which repair it shows and how (new, edit, view), its draft, the
// refusal of its last save, and the save itself (the required fields, the question before a
// save that cancels the repair, the customer added to the list when new, the memory fields
// remembered).
import { useState } from 'react';
import { customerEnsure, repairUpsert, toRepairRecord } from '../../commands';
import type { CustomerRecord, RepairDto } from '../../commands/records';
import type { FrameConfirm } from '../../components/FrameConfirm';
import type { RollupsCorrection } from '../../frame/rollupCorrections';
import { stripRequiredMark, type RequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import { todayText } from '../../format/numberFormat';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import { failureText } from '../../shared/failureText';
import {
  newRepairDraft,
  type RepairDraft,
  type RepairFormMode,
  repairMissingFields,
  repairSavePayload,
  savesIntoCancellation,
  storedRepairDraft,
} from './repairForm';
import { rememberSavedRepair, type RepairMemoryValues } from './repairFormMemory';
import { repairSaveCorrections } from './repairRollups';

export interface RepairFormState {
  mode: RepairFormMode;
  draft: RepairDraft;
}

export interface RepairFormOptions {
  strings: DashboardStrings;
  language: UiLanguage;
  readOnly: boolean;
  now: () => Date;
  random: () => number;
  /** The customers the frame holds: a saved repair adds its customer when the phone is new. */
  customers: readonly CustomerRecord[];
  /** The brand, colour and fault of the repairs in the list, beside which a save is remembered. */
  listed: readonly Partial<RepairMemoryValues>[];
  confirm: FrameConfirm;
  requiredAlert: RequiredFieldsAlert;
  /** Called after a save went through. */
  onSaved: () => void;
  /** Corrects the frame's roll-ups at once; returns what undoes it. */
  correctRollups: (correction: RollupsCorrection) => () => void;
  /** What was paid so far on a stored repair. */
  paidOf: (repairId: number) => number;
}

export function useRepairForm(options: RepairFormOptions) {
  const { strings, language, readOnly } = options;
  const [form, setForm] = useState<RepairFormState | null>(null);
  const [formError, setFormError] = useState('');
  const { submitting, runSubmit } = useSubmitGuard();

  const nowMs = () => options.now().getTime();
  const openNew = () => {
    if (readOnly) return;
    setFormError('');
    setForm({ mode: 'add', draft: newRepairDraft(todayText(options.now()), nowMs(), options.random) });
  };
  const openStored = (mode: Exclude<RepairFormMode, 'add'>, row: RepairDto) => {
    if (mode === 'edit' && readOnly) return;
    setFormError('');
    setForm({ mode, draft: storedRepairDraft(toRepairRecord(row), nowMs(), options.random) });
  };

  const knownPhone = (phone: string) => options.customers.some((customer) => customer.phone.trim() === phone.trim());

  const saveNow = (draft: RepairDraft, isNew: boolean) =>
    runSubmit(async () => {
      setFormError('');
      const corrections = repairSaveCorrections(
        draft,
        isNew,
        isNew ? 0 : options.paidOf(draft.record.id),
        todayText(options.now()),
      );
      const undo = options.correctRollups(corrections.atStart);
      try {
        let saved: Awaited<ReturnType<typeof repairUpsert>>;
        try {
          saved = await repairUpsert(repairSavePayload(draft, language, strings.repairsDepositLabel));
        } catch (failure) {
          undo();
          throw failure;
        }
        if (corrections.afterSave !== null) options.correctRollups(corrections.afterSave);
        const { record } = draft;
        rememberSavedRepair({ brand: record.brand, color: record.color, issue: record.issue }, options.listed, language);
        setForm(null);
        // The repair is saved whatever becomes of the register: a customer who could not be
        // recorded is only logged. The frame reloads after him, so its customers include him.
        if (record.client.trim() !== '' && record.phone.trim() !== '' && !knownPhone(record.phone)) {
          await customerEnsure(record.client.trim(), record.phone.trim()).catch((failure: unknown) =>
            console.warn('customer_ensure failed', failure),
          );
        }
        options.onSaved();
        return saved;
      } catch (failure) {
        setFormError(failureText(failure, strings.repairsSaveFailed));
        return null;
      }
    });

  const save = () => {
    if (form === null || form.mode === 'view' || readOnly) return;
    const { draft } = form;
    const missing = repairMissingFields(draft, {
      client: stripRequiredMark(strings.repairsFieldClientName),
      phone: stripRequiredMark(strings.repairsFieldPhone),
      brand: stripRequiredMark(strings.repairsFieldBrand),
      device: stripRequiredMark(strings.repairsFieldModel),
      issue: stripRequiredMark(strings.repairsFieldFault),
      employee: stripRequiredMark(strings.repairsFieldEmployee),
    });
    if (options.requiredAlert.showMissingFields(missing)) return;
    if (savesIntoCancellation(draft)) {
      options.confirm.askConfirm({
        title: strings.repairsCancelTitle,
        message: strings.repairsCancelMessage,
        confirmLabel: strings.repairsCancelConfirm,
        cancelLabel: strings.repairsCancelKeep,
        action: async () => {
          await saveNow(draft, form.mode === 'add');
        },
      });
      return;
    }
    void saveNow(draft, form.mode === 'add');
  };

  return {
    form,
    setDraft: (draft: RepairDraft) => setForm((held) => (held === null ? held : { ...held, draft })),
    openNew,
    openView: (row: RepairDto) => openStored('view', row),
    openEdit: (row: RepairDto) => openStored('edit', row),
    closeForm: () => setForm(null),
    formError,
    save,
    submitting,
  };
}
