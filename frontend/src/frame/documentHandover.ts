// The documents that one screen hands another to print once: the delivery note that the
// invoice or proforma screen created from a document (printed by the delivery-notes screen),
// and the invoice that the delivery-notes screen created from a note (printed by the invoice
// screen). The frame holds the latest one of each with a counter raised at each hand-over; the
// printing screen prints when the counter rises and then drops the held record.
import type { DeliveryNoteRowDto, FactureRowDto } from '../commands/records';

export interface DocumentHandover {
  facture: FactureRowDto | null;
  factureToken: number;
  deliveryNote: DeliveryNoteRowDto | null;
  deliveryNoteToken: number;
}

export const noHandover: DocumentHandover = Object.freeze({ facture: null, factureToken: 0, deliveryNote: null, deliveryNoteToken: 0 });

export type HandoverAction =
  | { type: 'deliveryNote'; note: DeliveryNoteRowDto }
  | { type: 'facture'; facture: FactureRowDto }
  | { type: 'deliveryNotePrinted' }
  | { type: 'facturePrinted' };

export function handoverReducer(state: DocumentHandover, action: HandoverAction): DocumentHandover {
  switch (action.type) {
    case 'deliveryNote':
      return { ...state, deliveryNote: action.note, deliveryNoteToken: state.deliveryNoteToken + 1 };
    case 'facture':
      return { ...state, facture: action.facture, factureToken: state.factureToken + 1 };
    case 'deliveryNotePrinted':
      return state.deliveryNote === null ? state : { ...state, deliveryNote: null };
    case 'facturePrinted':
      return state.facture === null ? state : { ...state, facture: null };
  }
}
