import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardStrings, type TextDirection } from '../../i18n';
import { HomeFiguresView } from './HomeFiguresView';

afterEach(cleanup);

function renderFilter(language: 'ar' | 'fr' | 'en' | 'es', dir: TextDirection) {
  const onDateFromChange = vi.fn();
  const onDateToChange = vi.fn();
  const view = render(
    <HomeFiguresView
      dir={dir}
      strings={dashboardStrings[language]}
      kpiTiles={[]}
      dateFrom="2026-03-01"
      dateTo="2026-03-14"
      onDateFromChange={onDateFromChange}
      onDateToChange={onDateToChange}
      onDateReset={() => undefined}
      periodFilterActive
    />,
  );
  return { view, onDateFromChange, onDateToChange };
}

describe('the home date filter', () => {
  it.each([
    ['ar', 'rtl', 'من', 'إلى', '←'],
    ['fr', 'ltr', 'Du', 'Au', '→'],
    ['en', 'ltr', 'From', 'To', '→'],
    ['es', 'ltr', 'Desde', 'Hasta', '→'],
  ] as const)('in %s (%s) labels its fields "%s" and "%s" and points %s from the first to the second', (language, dir, from, to, arrow) => {
    const { view, onDateFromChange, onDateToChange } = renderFilter(language, dir);
    const fromField = screen.getByLabelText(from) as HTMLInputElement;
    const toField = screen.getByLabelText(to) as HTMLInputElement;
    expect([fromField.value, toField.value]).toEqual(['2026-03-01', '2026-03-14']);

    // The arrow stands between the two fields, in document order.
    const arrowElement = view.container.querySelector('.home-date-filter [aria-hidden="true"]')!;
    expect(arrowElement.textContent).toBe(arrow);
    expect(fromField.compareDocumentPosition(arrowElement) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(arrowElement.compareDocumentPosition(toField) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();

    fireEvent.change(fromField, { target: { value: '2026-02-01' } });
    fireEvent.change(toField, { target: { value: '2026-02-28' } });
    expect(onDateFromChange).toHaveBeenCalledWith('2026-02-01');
    expect(onDateToChange).toHaveBeenCalledWith('2026-02-28');
  });
});
