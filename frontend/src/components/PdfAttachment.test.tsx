import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dashboardStrings } from '../i18n';
import { PdfAttachment } from './PdfAttachment';
import { receiptPdfTarget, stockItemPdfTarget, type PdfAttachmentTarget } from './pdfAttachmentTarget';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend, sentCalls } = await import('../commands/testing');
type Replies = import('../commands/testing').Replies;

const fr = dashboardStrings.fr;

function Harness({ target, initial = '' }: { target: PdfAttachmentTarget | null; initial?: string }) {
  const [name, setName] = useState(initial);
  return <PdfAttachment strings={fr} label={fr.framePdfStockItemLabel} target={target} fileName={name} onChanged={setName} />;
}

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      inventory_supplier_receipt_save_bytes: ({ fileName }) => ({ fileName: fileName.trim() }),
      inventory_supplier_receipt_load_bytes: { fileName: 'bon 12.pdf', dataBase64: 'JVBERg==' },
      inventory_supplier_receipt_remove: null,
      inventory_receipt_doc_pdf_load_bytes: { fileName: 'br.pdf', dataBase64: 'JVBERi0=' },
      open_pdf_bytes: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

const pick = (file: File) => fireEvent.change(screen.getByTestId('pdf-attachment-input'), { target: { files: [file] } });

beforeEach(() => {
  bridge.invoke.mockReset();
  backEnd();
});
afterEach(cleanup);

describe('the PDF attachment of a record', () => {
  it('attaches a picked file as base64 under its name, then offers to open and remove it', async () => {
    render(<Harness target={stockItemPdfTarget('part', 7)} />);
    expect(screen.getByText(fr.framePdfNone)).toBeTruthy();
    expect(screen.queryByRole('button', { name: fr.framePdfOpen })).toBeNull();

    pick(new File(['%PDF'], 'bon 12.pdf', { type: 'application/pdf' }));
    await screen.findByText('bon 12.pdf');
    expect(sentCalls(bridge.invoke)).toEqual([
      ['inventory_supplier_receipt_save_bytes', { kind: 'part', id: 7, fileName: 'bon 12.pdf', dataBase64: 'JVBERg==' }],
    ]);
    expect(screen.getByRole('button', { name: fr.framePdfReplace })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: fr.framePdfOpen }));
    await waitFor(() => expect(sentCalls(bridge.invoke)).toHaveLength(3));
    expect(sentCalls(bridge.invoke).slice(1)).toEqual([
      ['inventory_supplier_receipt_load_bytes', { kind: 'part', id: 7 }],
      ['open_pdf_bytes', { fileName: 'bon 12.pdf', dataBase64: 'JVBERg==' }],
    ]);

    fireEvent.click(screen.getByRole('button', { name: fr.framePdfRemove }));
    await screen.findByText(fr.framePdfNone);
    expect(sentCalls(bridge.invoke).at(-1)).toEqual(['inventory_supplier_receipt_remove', { kind: 'part', id: 7 }]);
  });

  it("shows the back end's refusal unchanged and keeps the stored name", async () => {
    backEnd({ inventory_supplier_receipt_save_bytes: { reject: 'PDF trop volumineux (max. 10 Mo).' } });
    render(<Harness target={stockItemPdfTarget('good', 3)} initial="ancien.pdf" />);
    pick(new File(['x'], 'gros.pdf', { type: 'application/pdf' }));
    expect((await screen.findByRole('alert')).textContent).toBe('PDF trop volumineux (max. 10 Mo).');
    expect(screen.getByText('ancien.pdf')).toBeTruthy();
  });

  it('opens a receipt through its own commands', async () => {
    render(<Harness target={receiptPdfTarget(42)} initial="br.pdf" />);
    fireEvent.click(screen.getByRole('button', { name: fr.framePdfOpen }));
    await waitFor(() => expect(sentCalls(bridge.invoke)).toHaveLength(2));
    expect(sentCalls(bridge.invoke)).toEqual([
      ['inventory_receipt_doc_pdf_load_bytes', { id: 42 }],
      ['open_pdf_bytes', { fileName: 'br.pdf', dataBase64: 'JVBERi0=' }],
    ]);
  });

  it('offers nothing for a record not saved yet', () => {
    render(<Harness target={null} />);
    expect(screen.getByText(fr.framePdfSaveFirst)).toBeTruthy();
    expect(screen.queryAllByRole('button')).toHaveLength(0);
  });
});
