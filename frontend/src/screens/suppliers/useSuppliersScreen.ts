// The supplier list's state and its talk with the back end: the list screen's shared state
// (the search and the page, the form, the delete confirmation, the add and export requests)
// fed with the supplier commands, the shop's total payable that each page brings, the chat and
// mail links of a row, and the "pay" that opens the debts form filled for the supplier.
import { useState } from 'react';
import { supplierDelete, suppliersListPage, supplierUpsert } from '../../commands';
import type { SearchFilters, SupplierDto } from '../../commands/records';
import { type ListScreenServices, pageServices, useListScreen } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { openGmailCompose, openWhatsAppChat } from '../../output';
import { canEditSection } from '../../session';
import {
  chatPhone,
  draftOfSupplier,
  newSupplierDraft,
  type SupplierDraft,
  supplierDebtType,
  supplierMissingFields,
  supplierPayload,
  supplierSheetRows,
} from './supplierModel';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface SuppliersScreenServices extends ListScreenServices {
  openChat: (phone: string) => Promise<boolean>;
  openMail: (to: string) => Promise<void>;
}

export const suppliersPageServices: SuppliersScreenServices = {
  ...pageServices,
  openChat: (phone) => openWhatsAppChat(phone),
  openMail: (to) => openGmailCompose({ to }),
};

export type SupplierFilters = Required<SearchFilters>;

const defaultSupplierFilters: Readonly<SupplierFilters> = Object.freeze({ search: '' });

export function useSuppliersScreen(props: ScreenProps, services: SuppliersScreenServices = suppliersPageServices) {
  const { strings, readOnly, session } = props;
  // The shop's open supplier debts, as the last page brought them; null before the first.
  const [payableTotal, setPayableTotal] = useState<number | null>(null);
  const load = async (filters: SupplierFilters, page: number, pageSize: number) => {
    const reply = await suppliersListPage(filters, page, pageSize);
    if (Number.isFinite(reply.payableTotal)) setPayableTotal(reply.payableTotal);
    return { items: Array.isArray(reply.items) ? reply.items : [], totalCount: reply.totalCount };
  };
  const screen = useListScreen<SupplierDto, SupplierFilters, SupplierDraft>(props, services, {
    load,
    defaultFilters: defaultSupplierFilters,
    filtered: (filters) => filters.search.trim() !== '',
    scanned: (current, code) => ({ ...current, search: code }),
    busy: false,
    newForm: newSupplierDraft,
    missingFields: (draft) => supplierMissingFields(draft, strings),
    upsert: (draft) => supplierUpsert(supplierPayload(draft)),
    remove: supplierDelete,
    saveFailed: strings.suppliersSaveFailed,
    deleteFailed: strings.suppliersDeleteFailed,
    exportFile: 'suppliers',
    sheet: (rows) => ({ name: strings.suppliersSheetName, rows: supplierSheetRows(rows, strings) }),
    exportWarning: 'suppliers',
  });
  const notice = (message: string) => screen.setNotice({ title: strings.frameInfoModalTitle, message });

  const chat = async (row: SupplierDto) => {
    if (!(await services.openChat(chatPhone(row)))) notice(strings.suppliersWhatsappInvalidPhone);
  };

  const mail = async (row: SupplierDto) => {
    const to = row.email.trim();
    if (to === '') {
      notice(strings.suppliersNoEmail);
      return;
    }
    try {
      await services.openMail(to);
    } catch (failure) {
      console.warn('mail link failed', failure);
    }
  };

  // A new supplier debt is offered only to an operator who may edit the debts.
  const mayAddDebt = session !== null && canEditSection(session.permissions, 'debts');
  const addDebt = (row: SupplierDto) =>
    props.onRequest({ target: 'debts', kind: 'newDebt', prefill: { type: supplierDebtType, name: row.name, phone: chatPhone(row) } });

  return {
    ...screen,
    payableTotal,
    openEdit: (row: SupplierDto) => {
      if (!readOnly) screen.openForm(draftOfSupplier(row));
    },
    chat: (row: SupplierDto) => void chat(row),
    mail: (row: SupplierDto) => void mail(row),
    addDebt: mayAddDebt ? addDebt : null,
  };
}

export type SuppliersScreenState = ReturnType<typeof useSuppliersScreen>;
