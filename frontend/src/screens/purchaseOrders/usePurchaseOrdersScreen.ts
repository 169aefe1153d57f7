// The purchase orders screen's state and its talk with the back end: the list screen's shared
// state (the list, the form, the delete confirmation, the add and export requests) fed with
// the purchase-order commands, the supplier picker's look-ups, and the print and the e-mail of
// an order as the shop's A4 document.
import { useCallback } from 'react';
import { purchaseOrderDelete, purchaseOrdersListPage, purchaseOrderUpsert, suppliersListPage, suppliersSearch } from '../../commands';
import type { PurchaseOrderRowDto, SupplierDto } from '../../commands/records';
import { type ListScreenServices, pageServices, useListScreen } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { useGmailSend } from '../../output';
import { buildPurchaseOrderHtml, documentEmailTexts, printDocumentHtml, type ShopProfile } from '../../output/document';
import { loadShopProfileNow } from '../../output/shopProfile';
import type { SendPdfByGmail } from '../../output/useGmailSend';
import {
  defaultPurchaseOrderFilters,
  formOfRow,
  hasPurchaseOrderFilters,
  newPurchaseOrderForm,
  printedOrder,
  type PurchaseOrderFilters,
  type PurchaseOrderForm,
  purchaseOrderMissingFields,
  purchaseOrderPayload,
  purchaseOrderSheetRows,
} from './purchaseOrderModel';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface PurchaseOrdersScreenServices extends ListScreenServices {
  printHtml: (html: string) => void;
  loadProfile: () => Promise<ShopProfile | null>;
  sendMail?: SendPdfByGmail;
}

export const purchaseOrdersPageServices: PurchaseOrdersScreenServices = {
  ...pageServices,
  printHtml: printDocumentHtml,
  loadProfile: loadShopProfileNow,
};

/** The suppliers a picker lists: those the typed text finds, else the newest of the register. */
const SUPPLIER_PICK_LIMIT = 50;
const SUPPLIER_FIRST_PAGE = 40;

export async function findSuppliers(text: string): Promise<SupplierDto[]> {
  const term = text.trim();
  if (term !== '') return suppliersSearch(term, SUPPLIER_PICK_LIMIT);
  const page = await suppliersListPage({ search: '' }, 1, SUPPLIER_FIRST_PAGE);
  return Array.isArray(page.items) ? page.items : [];
}

const loadPurchaseOrders = async (filters: PurchaseOrderFilters, page: number, pageSize: number) => {
  const reply = await purchaseOrdersListPage(filters, page, pageSize);
  return { items: Array.isArray(reply.items) ? reply.items : [], totalCount: reply.totalCount };
};

async function profileOrNull(services: PurchaseOrdersScreenServices): Promise<ShopProfile | null> {
  try {
    return await services.loadProfile();
  } catch {
    return null;
  }
}

/** The e-mail address of the order's registered supplier; empty for a typed name or none found. */
async function supplierEmail(form: PurchaseOrderForm): Promise<string> {
  if (form.supplierId <= 0 || form.supplier.trim() === '') return '';
  try {
    const found = await suppliersSearch(form.supplier.trim(), SUPPLIER_PICK_LIMIT);
    return found.find((supplier) => supplier.id === form.supplierId)?.email.trim() ?? '';
  } catch {
    return '';
  }
}

export function usePurchaseOrdersScreen(props: ScreenProps, services: PurchaseOrdersScreenServices = purchaseOrdersPageServices) {
  const { strings, readOnly, formatDzd } = props;
  const screen = useListScreen<PurchaseOrderRowDto, PurchaseOrderFilters, PurchaseOrderForm>(props, services, {
    load: loadPurchaseOrders,
    defaultFilters: defaultPurchaseOrderFilters,
    filtered: hasPurchaseOrderFilters,
    scanned: (current, code) => ({ ...current, search: code }),
    busy: false,
    newForm: newPurchaseOrderForm,
    missingFields: (draft) => purchaseOrderMissingFields(draft, strings),
    upsert: (draft) => purchaseOrderUpsert(purchaseOrderPayload(draft)),
    remove: purchaseOrderDelete,
    saveFailed: strings.purchaseOrdersSaveFailed,
    deleteFailed: strings.purchaseOrdersDeleteFailed,
    exportFile: 'purchase_orders',
    sheet: (rows) => ({ name: strings.purchaseOrdersSheetName, rows: purchaseOrderSheetRows(rows, strings) }),
    exportWarning: 'purchase orders',
  });
  const gmail = useGmailSend(services.sendMail);

  const pageOf = async (form: PurchaseOrderForm) => {
    const profile = await profileOrNull(services);
    return { profile, html: buildPurchaseOrderHtml(printedOrder(form), profile, formatDzd) };
  };

  const print = async (form: PurchaseOrderForm) => {
    services.printHtml((await pageOf(form)).html);
  };

  const mail = async (row: PurchaseOrderRowDto) => {
    if (gmail.busy) return;
    const form = formOfRow(row);
    const [{ profile, html }, to] = await Promise.all([pageOf(form), supplierEmail(form)]);
    await gmail.sendByGmail({
      html,
      ...(to === '' ? {} : { to }),
      ...documentEmailTexts('purchaseOrder', { numero: form.numero, date: form.date, clientName: '' }, profile),
    });
  };

  return {
    ...screen,
    openEdit: (row: PurchaseOrderRowDto) => {
      if (!readOnly) screen.openForm(formOfRow(row));
    },
    findSuppliers: useCallback((text: string) => findSuppliers(text), []),
    printForm: (form: PurchaseOrderForm) => void print(form),
    printRow: (row: PurchaseOrderRowDto) => void print(formOfRow(row)),
    mail: (row: PurchaseOrderRowDto) => void mail(row),
    mailBusy: gmail.busy,
    gmailAlertProps: gmail.gmailAlertProps,
  };
}

export type PurchaseOrdersScreenState = ReturnType<typeof usePurchaseOrdersScreen>;
