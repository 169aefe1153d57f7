// A text field with a drop-down list of remembered values. The operator types freely or
// picks a suggestion; a typed value not yet listed is offered for adding, and suggestions
// that the owner allows can be renamed or deleted in place. Leaving the field (a press
// elsewhere, Tab) keeps the typed text as the value without adding it to the list; Escape
// drops it. The widget stores nothing: the owner gives the suggestions and decides what
// adding, renaming and deleting do.
import { Check, ChevronDown, Pencil, Trash, X } from 'lucide-react';
import {
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import type { TextDirection } from '../i18n/languages';
import { FloatingPanel } from './FloatingPanel';
import { blurLeaves, useOutsidePress } from './useOutsidePress';
import { chosenIndex, type CloseWay, comboItems, moveHighlight, sameText, type ComboItem, valueOnClose } from './comboboxModel';
import './components.css';

export interface SuggestionComboboxProps {
  value: string;
  onChange: (value: string) => void;
  disabled?: boolean | undefined;
  id?: string | undefined;
  placeholder?: string | undefined;
  dir?: TextDirection | undefined;
  suggestions: readonly string[];
  contextStrings?: readonly string[] | undefined;
  addToListLabel?: string | undefined;
  rememberSuggestion?: (text: string, contextStrings: readonly string[] | undefined) => void;
  canManageSuggestion?: (text: string) => boolean | undefined;
  onEditSuggestion?: (oldText: string, newText: string) => void | undefined;
  onDeleteSuggestion?: (text: string) => void | undefined;
  editSuggestionLabel?: string | undefined;
  deleteSuggestionLabel?: string | undefined;
  saveEditLabel?: string | undefined;
  cancelEditLabel?: string | undefined;
}

const panelOptions = { estimateHeight: 220, minWidth: 200, matchAnchorWidth: true } as const;

/** Keeps a mouse press on a button from taking the focus away from the field. */
const keepFocus = (event: MouseEvent) => event.preventDefault();

export function SuggestionCombobox({
  value,
  onChange,
  disabled = false,
  id,
  placeholder,
  dir,
  suggestions,
  contextStrings,
  addToListLabel = '',
  rememberSuggestion,
  canManageSuggestion,
  onEditSuggestion,
  onDeleteSuggestion,
  editSuggestionLabel = 'Edit',
  deleteSuggestionLabel = 'Delete',
  saveEditLabel = 'Save',
  cancelEditLabel = 'Cancel',
}: SuggestionComboboxProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [highlight, setHighlight] = useState(0);
  const [editing, setEditing] = useState<string | null>(null);
  const [renameText, setRenameText] = useState('');
  const wrapperRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const renameRef = useRef<HTMLInputElement>(null);
  const listId = useId();
  // Whether the operator typed since the list opened: only typed text is kept on leaving.
  const typedRef = useRef(false);
  // The list as the last render drew it, for the press and focus handlers that run between
  // renders (a press elsewhere is followed by the field's blur).
  const live = useRef({ open, query, value, onChange });
  live.current = { open, query, value, onChange };

  const shown = open && !disabled;
  const items = useMemo(() => comboItems(suggestions, query), [suggestions, query]);
  const trimmedQuery = query.trim();

  useEffect(() => {
    setHighlight(0);
  }, [shown, trimmedQuery, items.length]);

  const close = () => {
    live.current.open = false;
    typedRef.current = false;
    setOpen(false);
    setQuery('');
    setEditing(null);
    setRenameText('');
  };

  const openList = () => {
    typedRef.current = false;
    setQuery(value.trim());
    setOpen(true);
  };

  /** Closes the list without a choice: leaving keeps the typed text, Escape drops it. */
  const closeWithout = (way: CloseWay) => {
    const { open: wasOpen, query: typed, value: current, onChange: change } = live.current;
    if (!wasOpen) return;
    const next = valueOnClose(way, typed, typedRef.current, current);
    close();
    if (next !== null) change(next);
  };

  useOutsidePress(shown, [wrapperRef, panelRef], () => closeWithout('leave'));

  useEffect(() => {
    if (editing !== null) {
      renameRef.current?.focus();
      renameRef.current?.select();
    }
  }, [editing]);

  const choose = (item: ComboItem) => {
    if (item.kind === 'add') rememberSuggestion?.(item.text, contextStrings);
    onChange(item.text);
    close();
  };

  const endRename = () => {
    setEditing(null);
    setRenameText('');
  };

  const saveRename = () => {
    if (editing === null) return;
    const next = renameText.trim();
    if (next && !sameText(next, editing)) {
      onEditSuggestion?.(editing, next);
      if (sameText(value, editing)) {
        // The value now follows the renamed suggestion, not what was typed before.
        typedRef.current = false;
        onChange(next);
      }
    }
    endRename();
  };

  const deleteSuggestion = (text: string) => {
    onDeleteSuggestion?.(text);
    if (sameText(value, text)) {
      typedRef.current = false;
      onChange('');
    }
  };

  const onFieldKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (disabled) return;
    if (event.key === 'Escape') {
      if (editing !== null) {
        event.stopPropagation();
        endRename();
      } else {
        closeWithout('escape');
      }
      return;
    }
    if (editing !== null) return;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!open) {
        openList();
        return;
      }
      setHighlight((current) => moveHighlight(current, items.length, event.key === 'ArrowDown' ? 1 : -1));
      return;
    }
    if (event.key === 'Enter' && open) {
      const index = chosenIndex(highlight, items.length);
      const item = index === null ? undefined : items[index];
      if (!item) return;
      event.preventDefault();
      choose(item);
    }
  };

  const onRenameKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      saveRename();
    } else if (event.key === 'Escape') {
      event.stopPropagation();
      endRename();
    }
  };

  const wrapperClass = [
    'rm-customer-combo',
    shown ? 'rm-customer-combo--open' : '',
    disabled ? 'rm-customer-combo--disabled' : '',
  ]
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
        value={open ? query : value}
        onFocus={() => {
          if (disabled) return;
          openList();
        }}
        onBlur={(event) => {
          if (blurLeaves(event, [wrapperRef, panelRef])) closeWithout('leave');
        }}
        onChange={(event) => {
          typedRef.current = true;
          setQuery(event.target.value);
          setOpen(true);
        }}
        onKeyDown={onFieldKeyDown}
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
          {items.length === 0 ? (
            <li role="presentation" className="rm-customer-combo-empty">
              —
            </li>
          ) : (
            items.map((item, index) => {
              const highlighted = index === highlight && editing !== item.text;
              const style = highlighted ? { background: 'rgba(148, 163, 184, 0.22)' } : undefined;
              if (item.kind === 'add') {
                return (
                  <li key="add" role="option" aria-selected={highlighted} style={style}>
                    <button
                      type="button"
                      className="rm-customer-combo-option rm-customer-combo-option--issue-add"
                      onMouseDown={keepFocus}
                      onMouseEnter={() => setHighlight(index)}
                      onClick={() => choose(item)}
                    >
                      <span className="rm-issue-add-label">{addToListLabel}</span>{' '}
                      <span className="rm-issue-add-value">{item.text}</span>
                    </button>
                  </li>
                );
              }
              const manageable = canManageSuggestion?.(item.text) ?? false;
              if (editing === item.text) {
                return (
                  <li key={`pick-${item.text}`} role="option" aria-selected={false}>
                    <div className="rm-combo-option-row rm-combo-option-row--editing">
                      <div className="rm-combo-option-edit">
                        <input
                          ref={renameRef}
                          className="rm-combo-option-edit-input"
                          type="text"
                          dir={dir}
                          value={renameText}
                          onChange={(event) => setRenameText(event.target.value)}
                          onKeyDown={onRenameKeyDown}
                        />
                        <button
                          type="button"
                          className="rm-combo-option-action rm-combo-option-action--save"
                          aria-label={saveEditLabel}
                          onClick={(event) => {
                            event.stopPropagation();
                            saveRename();
                          }}
                        >
                          <Check size={14} aria-hidden="true" />
                        </button>
                        <button
                          type="button"
                          className="rm-combo-option-action"
                          aria-label={cancelEditLabel}
                          onClick={(event) => {
                            event.stopPropagation();
                            endRename();
                          }}
                        >
                          <X size={14} aria-hidden="true" />
                        </button>
                      </div>
                    </div>
                  </li>
                );
              }
              return (
                <li
                  key={`pick-${item.text}`}
                  role="option"
                  aria-selected={highlighted}
                  style={style}
                  onMouseEnter={() => setHighlight(index)}
                >
                  <div className="rm-combo-option-row">
                    <button
                      type="button"
                      className="rm-customer-combo-option rm-customer-combo-option--pick"
                      onMouseDown={keepFocus}
                      onClick={() => choose(item)}
                    >
                      {item.text}
                    </button>
                    {manageable ? (
                      <span className="rm-combo-option-actions">
                        <button
                          type="button"
                          className="rm-combo-option-action"
                          aria-label={editSuggestionLabel}
                          onMouseDown={keepFocus}
                          onClick={(event) => {
                            event.stopPropagation();
                            setEditing(item.text);
                            setRenameText(item.text);
                          }}
                        >
                          <Pencil size={14} aria-hidden="true" />
                        </button>
                        <button
                          type="button"
                          className="rm-combo-option-action rm-combo-option-action--danger"
                          aria-label={deleteSuggestionLabel}
                          onMouseDown={keepFocus}
                          onClick={(event) => {
                            event.stopPropagation();
                            deleteSuggestion(item.text);
                          }}
                        >
                          <Trash size={14} aria-hidden="true" />
                        </button>
                      </span>
                    ) : null}
                  </div>
                </li>
              );
            })
          )}
        </ul>
      </FloatingPanel>
    </div>
  );
}
