// One record's PDF attachment inside a form: its stored name, and the buttons to attach or
// replace it (a file picked in the page, its content sent to the station that holds the
// data), to open it in this station's viewer and to remove it. The record is named by its
// target (pdfAttachmentTarget.ts), so the same widget serves goods, spare parts and goods
// receipts. A record not saved yet has no attachment: the widget says so and offers nothing.
import { FileText, Paperclip, Trash2 } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import type { DashboardStrings } from '../i18n';
import { failureText } from '../shared/failureText';
import { BusyButton } from './BusyButton';
import { openPdfOnThisStation, readFileAsBase64, type PdfAttachmentTarget } from './pdfAttachmentTarget';
import './PdfAttachment.css';

export type PdfAttachmentStrings = Pick<
  DashboardStrings,
  | 'framePdfNone'
  | 'framePdfAttach'
  | 'framePdfReplace'
  | 'framePdfOpen'
  | 'framePdfRemove'
  | 'framePdfSaveFirst'
  | 'framePdfUnreadable'
>;

export interface PdfAttachmentProps {
  strings: PdfAttachmentStrings;
  label: string;
  /** Where the attachment lives; null while the record has not been saved. */
  target: PdfAttachmentTarget | null;
  /** The stored display name; blank when there is none. */
  fileName: string;
  /** Told the display name stored after an attach ("" after a removal). */
  onChanged: (fileName: string) => void;
  disabled?: boolean;
}

type Busy = 'attach' | 'open' | 'remove' | null;

export function PdfAttachment({ strings, label, target, fileName, onChanged, disabled = false }: PdfAttachmentProps) {
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState('');
  const labelId = useId();
  const attached = fileName.trim() !== '';

  const run = async (what: Exclude<Busy, null>, action: () => Promise<void>) => {
    setBusy(what);
    setError('');
    try {
      await action();
    } catch (failure) {
      setError(failureText(failure, strings.framePdfUnreadable));
    } finally {
      setBusy(null);
    }
  };

  const attach = (files: FileList | null) => {
    const file = files?.[0];
    if (input.current) input.current.value = '';
    if (!file || !target) return;
    void run('attach', async () => {
      const dataBase64 = await readFileAsBase64(file);
      const stored = await target.save(file.name, dataBase64);
      onChanged(stored.fileName);
    });
  };

  const open = () =>
    target &&
    void run('open', async () => {
      await openPdfOnThisStation(await target.load());
    });

  const remove = () =>
    target &&
    void run('remove', async () => {
      await target.remove();
      onChanged('');
    });

  const locked = disabled || busy !== null;
  return (
    <div className="pdf-attachment" role="group" aria-labelledby={labelId}>
      <span id={labelId} className="pdf-attachment-label">
        {label}
      </span>
      {target === null ? (
        <p className="pdf-attachment-name pdf-attachment-name--none">{strings.framePdfSaveFirst}</p>
      ) : (
        <>
          <p className={attached ? 'pdf-attachment-name' : 'pdf-attachment-name pdf-attachment-name--none'}>
            {attached ? (
              <>
                {/* A file name reads left to right, "name.pdf", whatever its script. */}
                <FileText size={15} aria-hidden="true" /> <bdi dir="ltr">{fileName}</bdi>
              </>
            ) : (
              strings.framePdfNone
            )}
          </p>
          <div className="pdf-attachment-actions">
            <input
              ref={input}
              type="file"
              accept="application/pdf,.pdf"
              hidden
              data-testid="pdf-attachment-input"
              onChange={(event) => attach(event.target.files)}
            />
            <BusyButton
              variant="neutral"
              icon={<Paperclip size={15} aria-hidden="true" />}
              loading={busy === 'attach'}
              disabled={locked}
              onClick={() => input.current?.click()}
            >
              {attached ? strings.framePdfReplace : strings.framePdfAttach}
            </BusyButton>
            {attached && (
              <>
                <BusyButton
                  variant="neutral"
                  icon={<FileText size={15} aria-hidden="true" />}
                  loading={busy === 'open'}
                  disabled={locked}
                  onClick={open}
                >
                  {strings.framePdfOpen}
                </BusyButton>
                <BusyButton
                  variant="danger"
                  icon={<Trash2 size={15} aria-hidden="true" />}
                  loading={busy === 'remove'}
                  disabled={locked}
                  onClick={remove}
                >
                  {strings.framePdfRemove}
                </BusyButton>
              </>
            )}
          </div>
        </>
      )}
      {error !== '' && (
        <p className="pdf-attachment-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
