import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { UiLanguage } from '../i18n';
import type { EmailDeps } from './sharing';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend } = await import('../commands/testing');
const { UiLanguageContext } = await import('../i18n');
const { gmailComposeUrl, normalizeWhatsAppPhone, openGmailCompose, openWhatsAppChat, sendPdfByGmail, whatsAppChatUrl } =
  await import('./sharing');
const { useGmailSend } = await import('./useGmailSend');

/** The shell's opener, refusing with `refusal` when one is given. */
function opener(refusal?: string): void {
  const open = () => {
    if (refusal !== undefined) throw refusal;
    return null;
  };
  fakeBackend(bridge.invoke, { shell: { 'plugin:opener|open_url': open }, refuseUnknown: true });
}

describe('normalizeWhatsAppPhone', () => {
  it.each<[string, string | null]>([
    ['0555 12 34 56', '213555123456'],
    ['+213 555 12 34 56', '213555123456'],
    ['00213555123456', '213555123456'],
    ['00 213 555 12 34 56', '213555123456'],
    ['555123456', '213555123456'],
    ['0661-23.45.67', '213661234567'],
    ['7 71 23 45 67', '213771234567'],
    ['2135551234567', '2135551234567'],
    ['21355512345', null],
    ['1234', null],
    ['33612345678', '33612345678'],
    ['0033612345678', '33612345678'],
    ['٠٥٥٥١٢٣٤٥٦', null],
    ['   ', null],
    ['abc', null],
    ['455123456', '455123456'],
    ['1234567890123456', null],
    ['0212345678', '213212345678'],
  ])('%j → %j', (phone, expected) => {
    expect(normalizeWhatsAppPhone(phone)).toBe(expected);
  });
});

describe('addresses', () => {
  it.each<[string, string | undefined, string]>([
    ['no message', undefined, 'https://wa.me/213555123456'],
    ['a message of spaces', '   ', 'https://wa.me/213555123456'],
    ['a message, trimmed and encoded', '  Bonjour Amine, votre téléphone est prêt & réparé ', 'https://wa.me/213555123456?text=Bonjour%20Amine%2C%20votre%20t%C3%A9l%C3%A9phone%20est%20pr%C3%AAt%20%26%20r%C3%A9par%C3%A9'],
  ])('chat address: %s', (_label, message, expected) => {
    expect(whatsAppChatUrl('213555123456', message)).toBe(expected);
  });

  it.each<[string, Parameters<typeof gmailComposeUrl>[0], string]>([
    ['nothing', {}, 'https://mail.google.com/mail/?view=cm&fs=1'],
    ['no recipient', { subject: 'Facture FAC-12', body: 'Bonjour,\nci-joint.' }, 'https://mail.google.com/mail/?view=cm&fs=1&su=Facture+FAC-12&body=Bonjour%2C%0Aci-joint.'],
    ['all keys, trimmed, blank ones left out', { to: ' four@example.dz ', subject: '  ', body: 'Cordialement, QX & co' }, 'https://mail.google.com/mail/?view=cm&fs=1&to=four%40example.dz&body=Cordialement%2C+QX+%26+co'],
  ])('compose address: %s', (_label, draft, expected) => {
    expect(gmailComposeUrl(draft)).toBe(expected);
  });
});

describe('opening', () => {
  let opened: string[];
  beforeEach(() => {
    opened = [];
    vi.spyOn(window, 'open').mockImplementation((url, target, features) => {
      opened.push(`${String(url)} ${String(target)} ${String(features)}`);
      return null;
    });
    bridge.invoke.mockReset();
    opener();
  });
  afterEach(() => {
    delete window.webkit;
  });

  const inShell = () => {
    window.webkit = { messageHandlers: { tolvane: { postMessage: async () => '{"ok":true,"value":null}' } } };
  };

  it('opens a valid chat with the shell opener inside the shell', async () => {
    inShell();
    await expect(openWhatsAppChat('0555 12 34 56', 'Prêt')).resolves.toBe(true);
    expect(bridge.invoke.mock.calls).toEqual([['plugin:opener|open_url', { url: 'https://wa.me/213555123456?text=Pr%C3%AAt' }]]);
    expect(opened).toEqual([]);
  });

  it('opens nothing for an invalid number', async () => {
    inShell();
    await expect(openWhatsAppChat('12')).resolves.toBe(false);
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it('still reports true when the shell fails to open a valid chat', async () => {
    inShell();
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    opener('refused');
    await expect(openWhatsAppChat('555123456')).resolves.toBe(true);
  });

  it('opens a new browsing window outside the shell', async () => {
    await openGmailCompose({ to: 'a@b.dz' });
    expect(opened).toEqual(['https://mail.google.com/mail/?view=cm&fs=1&to=a%40b.dz _blank noopener,noreferrer']);
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it('throws a failed opening of the draft inside the shell', async () => {
    inShell();
    opener('opener refused');
    await expect(openGmailCompose({})).rejects.toBe('opener refused');
  });
});

function emailDeps(overrides: Partial<EmailDeps> = {}): EmailDeps & { log: string[] } {
  const log: string[] = [];
  return {
    log,
    exportPdf: async (_html, fileName) => {
      log.push(`pdf ${fileName}`);
      return { pdfPath: `/home/shop/Downloads/${fileName}`, fileName };
    },
    compose: async (draft) => {
      log.push(`compose ${JSON.stringify(draft)}`);
    },
    inShell: () => true,
    reveal: async (paths) => {
      log.push(`reveal ${paths.join(',')}`);
    },
    ...overrides,
  };
}

describe('sendPdfByGmail', () => {
  const request = { html: '<html></html>', fileName: ' Facture-FAC-7 ', subject: 'Facture FAC-7', body: 'Bonjour' };

  it.each<[string, string, string]>([
    ['a name without ending', 'Facture-1', 'Facture-1.pdf'],
    ['an empty name', '  ', 'document.pdf'],
    ['a name with the ending', 'Bon.pdf', 'Bon.pdf'],
  ])('names the file: %s', async (_label, fileName, expected) => {
    const deps = emailDeps();
    const outcome = await sendPdfByGmail({ ...request, fileName }, deps);
    expect(outcome).toMatchObject({ ok: true, fileName: expected });
  });

  it('saves, composes, then shows the file in its folder', async () => {
    const deps = emailDeps();
    const outcome = await sendPdfByGmail({ ...request, to: 'f@x.dz' }, deps);
    expect(outcome).toEqual({ ok: true, fileName: 'Facture-FAC-7.pdf', pdfPath: '/home/shop/Downloads/Facture-FAC-7.pdf' });
    expect(deps.log).toEqual([
      'pdf Facture-FAC-7.pdf',
      'compose {"to":"f@x.dz","subject":"Facture FAC-7","body":"Bonjour"}',
      'reveal /home/shop/Downloads/Facture-FAC-7.pdf',
    ]);
  });

  it('shows no folder for a PDF that the page downloaded itself', async () => {
    const deps = emailDeps({ exportPdf: async (_html, fileName) => ({ pdfPath: '', fileName }), inShell: () => false });
    const outcome = await sendPdfByGmail(request, deps);
    expect(outcome).toEqual({ ok: true, fileName: 'Facture-FAC-7.pdf' });
    expect(deps.log.some((line) => line.startsWith('reveal'))).toBe(false);
  });

  it.each<[string, Partial<EmailDeps>, unknown]>([
    ['PDF_FAILED', { exportPdf: async () => Promise.reject(new Error('écriture PDF: disque plein')) }, { ok: false, code: 'PDF_FAILED', message: 'écriture PDF: disque plein' }],
    ['GMAIL_FAILED', { compose: async () => Promise.reject('opener refused') }, { ok: false, code: 'GMAIL_FAILED', message: 'opener refused' }],
  ])('reports %s', async (_label, overrides, expected) => {
    const deps = emailDeps(overrides);
    await expect(sendPdfByGmail(request, deps)).resolves.toEqual(expected);
    expect(deps.log.some((line) => line.startsWith('reveal'))).toBe(false);
  });
});

describe('useGmailSend', () => {
  const wrapper = (language: UiLanguage) =>
    function Wrapper({ children }: { children: ReactNode }) {
      return <UiLanguageContext.Provider value={language}>{children}</UiLanguageContext.Provider>;
    };
  const request = { html: '<html></html>', fileName: 'Facture-1', subject: 's', body: 'b' };

  it.each<[string, UiLanguage, Parameters<typeof useGmailSend>[0], string, string]>([
    [
      'success with a saved path, path lines in French',
      'en',
      async () => ({ ok: true, fileName: 'Facture-1.pdf', pdfPath: '/d/Facture-1.pdf' }),
      'Gmail',
      'The file Facture-1.pdf has been downloaded. Attach it to the Gmail draft that just opened.\n\nFichier : /d/Facture-1.pdf\nGlissez ce PDF dans le brouillon Gmail.',
    ],
    [
      'success without a path',
      'fr',
      async () => ({ ok: true, fileName: 'Facture-1.pdf' }),
      'Gmail',
      "Le fichier Facture-1.pdf a été téléchargé. Joignez-le au brouillon Gmail qui vient de s'ouvrir.",
    ],
    [
      'a failed outcome',
      'fr',
      async () => ({ ok: false, code: 'PDF_FAILED', message: 'PDF_RENDER_EMPTY' }),
      'Gmail',
      'Impossible de générer le PDF. Réessayez.\n\nPDF_RENDER_EMPTY',
    ],
    [
      'a thrown error',
      'es',
      async () => Promise.reject(new Error('reveal failed')),
      'Gmail',
      'No se pudo generar el PDF. Inténtelo de nuevo.\n\nreveal failed',
    ],
  ])('%s', async (_label, language, send, title, message) => {
    const { result } = renderHook(() => useGmailSend(send), { wrapper: wrapper(language) });
    expect(result.current.gmailAlertProps.open).toBe(false);
    let pending: Promise<void> = Promise.resolve();
    act(() => {
      pending = result.current.sendByGmail(request);
    });
    expect(result.current.busy).toBe(true);
    await act(async () => pending);
    expect(result.current.busy).toBe(false);
    expect(result.current.gmailAlertProps).toMatchObject({ open: true, title, message, okLabel: 'OK' });
    act(() => result.current.gmailAlertProps.onClose());
    expect(result.current.gmailAlertProps).toMatchObject({ open: false, message: '' });
  });

  it('gives the texts of the language', () => {
    const { result } = renderHook(() => useGmailSend(), { wrapper: wrapper('ar') });
    expect(result.current.copy.ariaGmail).toBe('إرسال عبر Gmail');
  });
});
