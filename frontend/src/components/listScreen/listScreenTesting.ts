// What the list screens' tests share: the export recorder that stands in for the file
// writer, and the ways a test reads the table and works the dialogs.
import { act, fireEvent, screen, within } from '@testing-library/react';
import type { SheetRequest } from '../../output';

/** The files an export wrote, and the services that write them there on a fixed day. */
export function exportRecorder() {
  const written: { fileName: string; sheets: readonly SheetRequest[] }[] = [];
  const services = {
    writeSheets: async (fileName: string, sheets: readonly SheetRequest[]) => {
      written.push({ fileName, sheets });
    },
    now: () => new Date(2026, 2, 4, 10, 30),
  };
  return { written, services };
}

export const settle = () => act(async () => {});

/** The table of that name, its rows below the header, and a row's cell texts. */
export const listTable = (name: string) => {
  const table = () => within(screen.getByRole('table', { name }));
  return { table, bodyRows: () => table().getAllByRole('row').slice(1) };
};
export const cells = (row: HTMLElement) => within(row).getAllByRole('cell').map((cell) => cell.textContent);
export const dialog = () => within(screen.getByRole('dialog'));
export const field = (label: string) => dialog().getByLabelText(label, { exact: false });
export const type = (element: HTMLElement, value: string) => fireEvent.change(element, { target: { value } });
export const press = async (name: string, scope: Pick<typeof screen, 'getByRole'> = screen) => {
  fireEvent.click(scope.getByRole('button', { name }));
  await settle();
};
