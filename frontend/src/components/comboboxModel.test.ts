// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { chosenIndex, comboItems, moveHighlight, valueOnClose } from './comboboxModel';
import { floatingPanelPlacement } from './FloatingPanel';

const shown = (suggestions: string[], query: string) =>
  comboItems(suggestions, query).map((item) => (item.kind === 'add' ? `+${item.text}` : item.text));

describe('comboItems', () => {
  it.each([
    [['Banque', 'CCP'], 'ban', ['Banque', '+ban']],
    [['Banque', 'CCP'], 'banque', ['Banque']],
    [['Banque', 'CCP'], '  BANQUE ', ['Banque']],
    [['Banque', 'CCP'], '', ['Banque', 'CCP']],
    [['Banque', 'CCP'], '   ', ['Banque', 'CCP']],
    [['Banque', 'CCP'], 'c', ['CCP', '+c']],
    [['Banque', 'CCP'], ' zz ', ['+zz']],
    [[], '', []],
  ])('%j filtered by %j lists %j', (suggestions, query, expected) => {
    expect(shown(suggestions, query)).toEqual(expected);
  });
});

describe('moveHighlight and chosenIndex', () => {
  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [1, 3, -1, 0],
    [5, 3, 1, 0],
    [5, 3, -1, 1],
    [0, 0, 1, 0],
  ] as const)('from %s of %s items, a step of %s gives %s', (from, count, step, to) => {
    expect(moveHighlight(from, count, step)).toBe(to);
  });

  it.each([
    [0, 3, 0],
    [2, 3, 2],
    [7, 3, 2],
    [0, 0, null],
  ])('Enter with the highlight at %s of %s chooses %s', (highlight, count, index) => {
    expect(chosenIndex(highlight, count)).toBe(index);
  });
});

describe('valueOnClose', () => {
  it.each([
    ['leaving keeps the typed text, trimmed', 'leave', '  Wiko ', true, '', 'Wiko'],
    ['leaving replaces the value by the typed text', 'leave', 'Nokia', true, 'Samsung', 'Nokia'],
    ['leaving with the field emptied empties the value', 'leave', '   ', true, 'Samsung', ''],
    ['leaving with the value typed again changes nothing', 'leave', ' Samsung ', true, 'Samsung', null],
    ['leaving without typing keeps the value, blanks and all', 'leave', 'Samsung', false, ' Samsung ', null],
    ['Escape drops the typed text', 'escape', 'Wiko', true, '', null],
    ['Escape keeps the value', 'escape', 'Nokia', true, 'Samsung', null],
  ] as const)('%s', (_name, way, query, typed, value, expected) => {
    expect(valueOnClose(way, query, typed, value)).toBe(expected);
  });
});

describe('floatingPanelPlacement', () => {
  const viewport = { width: 1000, height: 800 };
  const box = (top: number, left: number, width = 240, height = 40) => ({
    top,
    bottom: top + height,
    left,
    right: left + width,
    width,
  });

  it.each([
    ['room below', box(100, 50), 'ltr', { top: 144, insetInlineStart: 50, upward: false }],
    ['near the bottom with room above', box(700, 50), 'ltr', { bottom: 104, insetInlineStart: 50, upward: true }],
    ['near the bottom without room above', box(200, 50, 240, 560), 'ltr', { top: 764, upward: false }],
    ['right to left', box(100, 50), 'rtl', { top: 144, insetInlineStart: 710, upward: false }],
  ] as const)('%s', (_name, anchor, dir, expected) => {
    expect(floatingPanelPlacement(anchor, dir, {}, viewport)).toMatchObject(expected);
  });

  it('widens to the minimum width and matches the anchor only when asked', () => {
    expect(floatingPanelPlacement(box(0, 0, 120), 'ltr', {}, viewport)).toMatchObject({ minWidth: 200 });
    expect(floatingPanelPlacement(box(0, 0, 120), 'ltr', {}, viewport).width).toBeUndefined();
    expect(floatingPanelPlacement(box(0, 0, 320), 'ltr', { matchAnchorWidth: true }, viewport)).toMatchObject({
      minWidth: 320,
      width: 320,
    });
  });
});
