// A search field that finds one of the shop's customers: the list opens on focus or typing,
// follows the text a short pause after the last change, and choosing an entry hands the
// customer to the owner and empties the field. The arrows move through the list, Enter
// chooses, Escape or a press elsewhere closes it.
import { ChevronDown } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import type { TextDirection } from '../i18n/languages';
import { chosenIndex, moveHighlight } from './comboboxModel';
import { FloatingPanel } from './FloatingPanel';
import { blurLeaves, useOutsidePress } from './useOutsidePress';
import { type CustomerSearch, type PickedCustomer, useCustomerSearch } from './useCustomerSearch';
import './components.css';

export interface CustomerPickerProps {
  search: CustomerSearch;
  onPick: (customer: PickedCustomer) => void;
  placeholder: string;
  /** Shown when the text finds nobody. */
  emptyText: string;
  disabled?: boolean | undefined;
  id?: string | undefined;
  dir?: TextDirection | undefined;
  /**
   * The field's text when its owner keeps it (a directory field that shows the chosen name):
   * typing reports it through `onTextChange`, and neither closing nor choosing empties it.
   */
  text?: string | undefined;
  onTextChange?: ((text: string) => void) | undefined;
  /** Shown while the list is being fetched (an ellipsis when not given). */
  loadingText?: string | undefined;
  /** The pause after the last change of the text before the list is fetched. */
  pauseMs?: number | undefined;
}

const panelOptions = { estimateHeight: 220, minWidth: 220, matchAnchorWidth: true } as const;

/** Keeps a press on an entry from taking the focus away from the field. */
const keepFocus = (event: MouseEvent) => event.preventDefault();

export function CustomerPicker({
  search,
  onPick,
  placeholder,
  emptyText,
  disabled = false,
  id,
  dir,
  text: ownerText,
  onTextChange,
  loadingText = '…',
  pauseMs,
}: CustomerPickerProps) {
  const [open, setOpen] = useState(false);
  const [ownText, setOwnText] = useState('');
  const owned = ownerText !== undefined;
  const text = owned ? ownerText : ownText;
  const setText = (next: string) => (owned ? onTextChange?.(next) : setOwnText(next));
  const [highlight, setHighlight] = useState(0);
  const wrapperRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const listId = useId();
  const shown = open && !disabled;
  const state = useCustomerSearch(search, text, shown, pauseMs);
  const customers = state.kind === 'ready' ? state.customers : [];

  useEffect(() => setHighlight(0), [state]);

  const close = () => {
    setOpen(false);
    if (!owned) setOwnText('');
  };

  useOutsidePress(shown, [wrapperRef, panelRef], close);

  const choose = (customer: PickedCustomer) => {
    close();
    onPick(customer);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (disabled) return;
    if (event.key === 'Escape') {
      if (open) {
        event.stopPropagation();
        close();
      }
      return;
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!open) {
        setOpen(true);
        return;
      }
      setHighlight((current) => moveHighlight(current, customers.length, event.key === 'ArrowDown' ? 1 : -1));
      return;
    }
    if (event.key === 'Enter' && open) {
      const index = chosenIndex(highlight, customers.length);
      const customer = index === null ? undefined : customers[index];
      if (customer === undefined) return;
      event.preventDefault();
      choose(customer);
    }
  };

  const wrapperClass = ['rm-customer-combo', shown ? 'rm-customer-combo--open' : '', disabled ? 'rm-customer-combo--disabled' : '']
    .filter(Boolean)
    .join(' ');

  return (
    <div ref={wrapperRef} className={wrapperClass} dir={dir}>
      <input
        id={id}
        className="rm-customer-combo-input"
        type="text"
        autoComplete="off"
        role="combobox"
        aria-autocomplete="list"
        aria-expanded={shown}
        aria-controls={shown ? listId : undefined}
        placeholder={placeholder}
        dir={dir}
        disabled={disabled}
        value={text}
        onFocus={() => setOpen(true)}
        onBlur={(event) => {
          if (blurLeaves(event, [wrapperRef, panelRef])) close();
        }}
        onChange={(event) => {
          setText(event.target.value);
          setOpen(true);
        }}
        onKeyDown={onKeyDown}
      />
      <span className="rm-customer-combo-caret" aria-hidden="true">
        <ChevronDown size={16} />
      </span>
      <FloatingPanel
        open={shown}
        anchorRef={wrapperRef}
        dir={dir}
        className="rm-customer-combo-list rm-customer-combo-list--portal"
        panelRef={panelRef}
        positionOptions={panelOptions}
      >
        <ul id={listId} role="listbox" dir={dir}>
          {state.kind !== 'ready' ? (
            <li role="presentation" className="rm-customer-combo-empty">
              {loadingText}
            </li>
          ) : customers.length === 0 ? (
            <li role="presentation" className="rm-customer-combo-empty">
              {emptyText}
            </li>
          ) : (
            customers.map((customer, index) => (
              <li
                key={customer.id}
                role="option"
                aria-selected={index === highlight}
                style={index === highlight ? { background: 'rgba(148, 163, 184, 0.22)' } : undefined}
              >
                <button
                  type="button"
                  className="rm-customer-combo-option"
                  onMouseDown={keepFocus}
                  onMouseEnter={() => setHighlight(index)}
                  onClick={() => choose(customer)}
                >
                  <bdi>{customer.name.trim()}</bdi> - <bdi dir="ltr">{customer.phone.trim()}</bdi>
                </button>
              </li>
            ))
          )}
        </ul>
      </FloatingPanel>
    </div>
  );
}
