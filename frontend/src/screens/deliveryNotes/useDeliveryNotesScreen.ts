// The delivery notes screen's state and its talk with the back end: the list screen's shared
// state (the list and its filters, the form, the delete question, the add and export requests)
// fed with the delivery note commands; the lines and their stock pickers; the print of a note;
// its conversion into an invoice (once at a time, after a question); and the print of the note
// another screen made from an invoice or a proforma.
import { useEffect, useRef, useState } from 'react';
import { deliveryNoteDelete, deliveryNotesListPage, deliveryNoteUpsert, factureUpsert } from '../../commands';
import type { DeliveryNoteRowDto, SearchStatusFilters } from '../../commands/records';
import { type ListScreenServices, pageServices, useListScreen } from '../../components/listScreen';
import { lineFromEntry, type StockEntry, useStockLists } from '../../components/stockPicker';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { buildDeliveryNoteHtml, type DeliveryNoteLine, printDocumentHtml, type ShopProfile } from '../../output/document';
import { loadShopProfileNow } from '../../output/shopProfile';
import { failureText } from '../../shared/failureText';
import {
  type DeliveryNoteForm,
  defaultNoteFilters,
  emptyNoteLine,
  factureOfNote,
  formOfNote,
  hasNoteFilters,
  newNoteForm,
  noteMissingFields,
  noteModelOf,
  notePayload,
  noteSheetRows,
  printableNote,
} from './deliveryNoteForm';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface DeliveryNotesServices extends ListScreenServices {
  printHtml: (html: string) => void;
  loadProfile: () => Promise<ShopProfile | null>;
}

export const pageDeliveryNotesServices: DeliveryNotesServices = { ...pageServices, printHtml: printDocumentHtml, loadProfile: loadShopProfileNow };

const loadNotes = (filters: SearchStatusFilters, page: number, pageSize: number) => deliveryNotesListPage(filters, page, pageSize);

const stockKey = (kind: 'good' | 'part', id: number) => `${kind}:${id}`;

export function useDeliveryNotesScreen(props: ScreenProps, services: DeliveryNotesServices = pageDeliveryNotesServices) {
  const { strings, readOnly } = props;
  const stock = useStockLists(props.pageActive);
  const [pickerLine, setPickerLine] = useState<number | null>(null);
  const [converting, setConverting] = useState<DeliveryNoteRowDto | null>(null);
  const [convertBusy, setConvertBusy] = useState(false);
  const convertRunning = useRef(false);
  // The stock of the items chosen in this form, as the picker showed it.
  const [chosenStock, setChosenStock] = useState<ReadonlyMap<string, number>>(new Map());
  const today = () => todayText(services.now());

  const state = useListScreen<DeliveryNoteRowDto, SearchStatusFilters, DeliveryNoteForm>(props, services, {
    load: loadNotes,
    defaultFilters: defaultNoteFilters,
    filtered: hasNoteFilters,
    scanned: (current, code) => ({ ...current, search: code }),
    busy: converting !== null,
    newForm: (now) => newNoteForm(todayText(now)),
    missingFields: (draft) => noteMissingFields(draft, strings),
    // Each write moves stock: the lists the pickers offer are read again after it.
    upsert: (draft) => deliveryNoteUpsert(notePayload(draft, today())).finally(stock.reload),
    remove: (id) => deliveryNoteDelete(id).finally(stock.reload),
    saveFailed: strings.deliveryNotesSaveFailed,
    deleteFailed: strings.deliveryNotesDeleteFailed,
    exportFile: 'delivery-notes',
    sheet: (rows) => ({ name: strings.deliveryNotesSheetName, rows: noteSheetRows(rows, strings) }),
    exportWarning: 'delivery notes',
  });
  const { form, setForm } = state;

  // A form opened anew starts with its picker closed and no chosen stock.
  const formId = form === null ? null : form.id;
  useEffect(() => {
    setPickerLine(null);
    setChosenStock(new Map());
  }, [formId]);

  const changeLine = (index: number, next: (line: DeliveryNoteLine) => DeliveryNoteLine) =>
    setForm((draft) => (draft === null ? draft : { ...draft, items: draft.items.map((line, at) => (at === index ? next(line) : line)) }));

  const lines = {
    add: () => setForm((draft) => (draft === null ? draft : { ...draft, items: [...draft.items, emptyNoteLine()] })),
    remove: (index: number) => {
      setPickerLine(null);
      setForm((draft) => (draft === null || draft.items.length <= 1 ? draft : { ...draft, items: draft.items.filter((_, at) => at !== index) }));
    },
    // A typed description is no longer the stock item's.
    describe: (index: number, description: string) => changeLine(index, (line) => ({ description, quantity: line.quantity, unit: line.unit, unitPrice: line.unitPrice })),
    setQuantity: (index: number, quantity: string) => changeLine(index, (line) => ({ ...line, quantity })),
    setUnit: (index: number, unit: string) => changeLine(index, (line) => ({ ...line, unit })),
    setUnitPrice: (index: number, unitPrice: string) => changeLine(index, (line) => ({ ...line, unitPrice })),
    choose: (index: number, entry: StockEntry) => {
      changeLine(index, (line) => ({ ...lineFromEntry(line, entry), unit: line.unit }));
      setChosenStock((held) => new Map(held).set(stockKey(entry.sourceKind, entry.sourceId), entry.available));
      setPickerLine(null);
    },
    togglePicker: (index: number) => setPickerLine((open) => (open === index ? null : index)),
    closePicker: () => setPickerLine(null),
  };

  /** The stock of a line's item as last read (the lists, else the picker's entry); null for a typed line. */
  const availableOf = (line: DeliveryNoteLine): number | null => {
    if (line.sourceKind === undefined || line.sourceId === undefined) return null;
    const listed =
      line.sourceKind === 'good'
        ? stock.stock.goods.find((good) => good.id === line.sourceId)?.quantity
        : stock.stock.parts.find((part) => part.id === line.sourceId)?.quantity;
    return listed ?? chosenStock.get(stockKey(line.sourceKind, line.sourceId)) ?? null;
  };

  const print = async (draft: DeliveryNoteForm) => {
    if (!printableNote(draft)) return;
    let profile: ShopProfile | null = null;
    try {
      profile = await services.loadProfile();
    } catch {
      // Printed with the default shop header.
    }
    services.printHtml(buildDeliveryNoteHtml(noteModelOf(draft), profile, props.formatDzd));
  };

  const convert = async () => {
    const row = converting;
    setConverting(null);
    if (row === null || convertRunning.current || readOnly || !props.canConvertToFacture) return;
    const facture = factureOfNote(row, today());
    if (facture === null) {
      state.setNotice({ title: strings.deliveryNotesConvertTitle, message: strings.deliveryNotesConvertEmpty });
      return;
    }
    convertRunning.current = true;
    setConvertBusy(true);
    try {
      props.onConvertedToFacture(await factureUpsert(facture));
    } catch (failure) {
      state.setNotice({ title: strings.deliveryNotesConvertTitle, message: failureText(failure, strings.deliveryNotesConvertFailed) });
    } finally {
      convertRunning.current = false;
      setConvertBusy(false);
    }
  };

  // The note another screen made: printed once when its counter rises past the last one seen.
  // A note still held when the screen mounts (the hand-over opened its section first) is one.
  const seenToken = useRef(
    props.printAfterConvertToken - (props.printAfterConvertDeliveryNote === null ? 0 : 1),
  );
  useEffect(() => {
    if (props.printAfterConvertToken <= seenToken.current) return;
    seenToken.current = props.printAfterConvertToken;
    const held = props.printAfterConvertDeliveryNote;
    if (held === null) return;
    state.list.reload();
    void print(formOfNote(held)).finally(props.onPrintAfterConvertDone);
  }, [props.printAfterConvertToken]);

  return {
    ...state,
    stock: stock.stock,
    pickerLine,
    lines,
    availableOf,
    openEdit: (row: DeliveryNoteRowDto) => {
      if (readOnly) return;
      stock.reload();
      state.openForm(formOfNote(row));
    },
    printRow: (row: DeliveryNoteRowDto) => void print(formOfNote(row)),
    converting,
    convertBusy,
    askConvert: (row: DeliveryNoteRowDto) => {
      if (!readOnly && props.canConvertToFacture && !convertRunning.current) setConverting(row);
    },
    closeConvert: () => {
      if (!convertRunning.current) setConverting(null);
    },
    confirmConvert: () => void convert(),
  };
}

export type DeliveryNotesState = ReturnType<typeof useDeliveryNotesScreen>;
