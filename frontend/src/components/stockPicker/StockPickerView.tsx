// A line's stock picker: a search field over the goods and parts of the shop, fetched a short
// pause after the last change (late answers dropped, a failure leaving the list as it was), and
// the entries to choose from. A press outside closes it. Props in, markup out, no calls.
import { useEffect, useRef, useState } from 'react';
import { useOutsidePress } from '../useOutsidePress';
import type { TextDirection } from '../../i18n';
import { type StockChoices, type StockEntry, stockEntries } from './stockPicker';
import './stockPicker.css';

export const STOCK_PICKER_PAUSE_MS = 220;

export interface StockPickerViewProps {
  dir: TextDirection;
  /** What the picker lists before its first answer. */
  initial: StockChoices;
  search: (text: string) => Promise<StockChoices>;
  formatDzd: (amount: number) => string;
  onChoose: (entry: StockEntry) => void;
  onClose: () => void;
}

export function StockPickerView({ dir, initial, search, formatDzd, onChoose, onClose }: StockPickerViewProps) {
  const [text, setText] = useState('');
  const [choices, setChoices] = useState<StockChoices>(initial);
  const panelRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef(search);
  searchRef.current = search;
  useOutsidePress(true, [panelRef], onClose);

  useEffect(() => {
    let current = true;
    const timer = setTimeout(() => {
      searchRef.current(text).then(
        (found) => {
          if (current) setChoices(found);
        },
        () => {},
      );
    }, STOCK_PICKER_PAUSE_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [text]);

  const entries = stockEntries(choices, text, formatDzd);
  return (
    <div ref={panelRef} className="documents-picker" dir={dir}>
      <input
        type="search"
        className="documents-picker-search"
        placeholder="Rechercher produit ou piece…"
        value={text}
        autoFocus
        onChange={(e) => setText(e.target.value)}
      />
      <ul role="listbox" aria-label="Stock">
        {entries.length === 0 ? (
          <li className="documents-picker-empty">Aucun resultat</li>
        ) : (
          entries.map((entry) => (
            <li key={entry.key} role="option" aria-selected={false}>
              <button type="button" className="documents-picker-entry" onClick={() => onChoose(entry)}>
                <bdi className="documents-picker-title">{entry.title}</bdi>
                <span className="documents-picker-meta" dir="ltr">
                  {entry.meta}
                </span>
              </button>
            </li>
          ))
        )}
      </ul>
    </div>
  );
}
