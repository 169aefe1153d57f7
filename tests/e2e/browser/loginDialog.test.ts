// The operator login dialog in the real dashboard page, driven by clicks and typing only:
// the seeded administrator's first login with the forced PIN change, an operator created in
// the accounts panel with view rights on two sections, his login and what the frame then
// offers him, and the logouts that bring the dialog back.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotPath, type Session, startSession } from './harness';

let session: Session;
let page: Page;
const errors: string[] = [];

beforeAll(async () => {
  session = await startSession();
  page = await session.browser.newPage({ viewport: { width: 1280, height: 760 } });
  page.on('pageerror', (error) => errors.push(error.message));
  // The station's language only; the window's session storage is left as a fresh page has it.
  await page.addInitScript(() => localStorage.setItem('tolvane-language', 'fr'));
  await page.goto(new URL('/dashboard.html', session.host.origin).href);
  await page.locator('.dash-sidebar').waitFor();
});

afterAll(async () => {
  await session?.close();
});

const loginCard = () => page.locator('.account-login-card');
const navLabels = () => page.locator('.dash-nav-item .dash-nav-label').allInnerTexts();
const shot = async (name: string) => page.screenshot({ path: await screenshotPath(`login-dialog-${name}`) });

/** Picks the account in the dialog's list, types the PIN and submits. */
async function logIn(account: string, pin: string) {
  const card = loginCard();
  await card.getByRole('heading', { name: 'Connexion' }).waitFor();
  const picker = card.locator('select.account-login-select');
  await expect.poll(() => picker.locator('option').allInnerTexts(), { message: `the login picker lists ${account}` }).toContain(account);
  await picker.selectOption({ label: account });
  await card.getByLabel('Code PIN').fill(pin);
  await card.getByRole('button', { name: 'Se connecter' }).click();
}

async function logOut() {
  await page.getByRole('button', { name: 'Deconnexion' }).click();
  await loginCard().getByRole('heading', { name: 'Connexion' }).waitFor();
  await expect
    .poll(() => page.getByRole('button', { name: 'Deconnexion' }).count(), { message: 'the logout button goes with the operator' })
    .toBe(0);
}

describe('operator login dialog', () => {
  it('covers the frame while nobody is logged in', async () => {
    const overlay = page.locator('.account-login-overlay');
    await overlay.waitFor();
    expect(await overlay.boundingBox()).toEqual({ x: 0, y: 0, width: 1280, height: 760 });
    // The frame below does not take clicks.
    const blocked = await page.evaluate(() => {
      const item = document.querySelector('.dash-nav-item');
      if (item === null) return null;
      const { x, y, width, height } = item.getBoundingClientRect();
      return !item.contains(document.elementFromPoint(x + width / 2, y + height / 2));
    });
    expect(blocked).toBe(true);
    await expect
      .poll(() => loginCard().locator('select.account-login-select option').allInnerTexts(), {
        message: 'the login picker lists the seeded administrator',
      })
      .toEqual(['Choisir un compte…', 'Administrateur (admin)']);
    await shot('1-login');
  });

  it('takes the administrator through the forced PIN change into the frame', async () => {
    await logIn('Administrateur (admin)', '0000');
    const card = loginCard();
    await card.getByRole('heading', { name: 'Changer le PIN' }).waitFor();
    await card.getByLabel('Nouveau PIN').fill('0000');
    await card.getByLabel('Confirmer le PIN').fill('0000');
    await card.getByRole('button', { name: 'Enregistrer et entrer' }).click();
    expect(await card.getByRole('alert').innerText()).toBe('Le PIN 0000 n est plus autorise');

    await card.getByLabel('Nouveau PIN').fill('4821');
    await card.getByLabel('Confirmer le PIN').fill('4821');
    await shot('2-pin-change');
    await card.getByRole('button', { name: 'Enregistrer et entrer' }).click();

    await page.locator('.account-login-overlay').waitFor({ state: 'detached' });
    expect(await page.locator('.dash-nav-item').count()).toBe(16);
    expect(await page.locator('.sb-pro-name').innerText()).toBe('Administrateur');
    expect(await page.evaluate(() => JSON.parse(sessionStorage.getItem('tolvaneDashboardSession') ?? 'null'))).toMatchObject({
      displayName: 'Administrateur',
      isAdmin: true,
    });
    await shot('3-admin-frame');
  });

  it('creates an operator who may view the repairs and the customers', async () => {
    await page.getByRole('button', { name: 'Parametres' }).click();
    await page.getByRole('button', { name: 'Comptes et acces' }).click();
    await page.locator('#accounts-admin-pin').fill('4821');
    await page.getByRole('button', { name: 'Afficher les comptes' }).click();
    const logins = () => page.locator('.accounts-table tbody tr td:nth-child(2)').allInnerTexts();
    await expect.poll(logins, { message: 'the accounts table lists the administrator' }).toEqual(['admin']);

    await page.getByRole('button', { name: '+ Compte' }).click();
    const dialog = page.getByRole('dialog', { name: 'Nouveau compte' });
    await dialog.getByPlaceholder('Ex. : Ahmed — atelier').fill('Nadia');
    await dialog.getByPlaceholder('Ex. : ahmed.shop').fill('nadia');
    await dialog.getByPlaceholder('• • • •').fill('2468');
    // A new account starts from the default rights: view on eight sections, edit on none.
    const rows = dialog.locator('.accounts-perm-table tbody tr');
    const granted = async (column: 'Voir' | 'Modifier') => {
      const labels: string[] = [];
      for (const row of await rows.all()) {
        const section = await row.locator('th').innerText();
        if (await row.getByLabel(`${section} — ${column}`).isChecked()) labels.push(section);
      }
      return labels;
    };
    expect(await granted('Voir')).toEqual([
      'Accueil',
      'Reparations',
      'Clients',
      'Marchandises',
      'Pieces detachees',
      'Bons de commande',
      'Bons de réception',
      'Fournisseurs',
    ]);
    expect(await granted('Modifier')).toEqual([]);
    for (const row of await rows.all()) {
      const section = await row.locator('th').innerText();
      await row.getByLabel(`${section} — Voir`).setChecked(section === 'Reparations' || section === 'Clients');
    }
    expect(await granted('Voir')).toEqual(['Reparations', 'Clients']);
    expect(await dialog.getByLabel('Reparations — Modifier').isEnabled()).toBe(true);
    expect(await dialog.getByLabel('Caisse — Modifier').isEnabled()).toBe(false);
    await shot('4-new-operator');
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();

    await dialog.waitFor({ state: 'detached' });
    await expect.poll(logins, { message: 'the accounts table lists the new operator' }).toEqual(['nadia', 'admin']);
    expect(await page.locator('.accounts-table tbody tr').first().innerText()).toContain('Personnalise');
    await shot('5-accounts');
  });

  it('logs the administrator out and the operator in, with his two sections only', async () => {
    await logOut();
    await logIn('Nadia (nadia)', '2468');
    await page.locator('.account-login-overlay').waitFor({ state: 'detached' });

    expect(await navLabels()).toEqual(['Reparations', 'Clients']);
    expect(await page.locator('.sb-pro-name').innerText()).toBe('Nadia');
    expect(await page.locator('.sb-pro-role').innerText()).toBe('Personnalise');
    for (const [section, title] of [
      ['Reparations', 'Gestion des reparations'],
      ['Clients', 'Gestion des clients'],
    ] as const) {
      await page.getByRole('button', { name: section, exact: true }).click();
      await expect.poll(() => page.locator('.dash-header h1').innerText(), { message: `the ${section} section opens` }).toBe(title);
      // View only: the export stays, the creation button is not offered; the notification bell
      // stands beside them for every operator.
      await expect
        .poll(() => page.locator('.header-actions button:not(.notif-bell-btn)').allInnerTexts(), {
          message: `the ${section} section offers the export only`,
        })
        .toEqual(['Excelle']);
      expect(await page.locator('.header-actions .notif-bell-btn').count()).toBe(1);
    }
    await shot('6-operator-frame');
  });

  it('logs the operator out: the dialog covers the frame again', async () => {
    await logOut();
    expect(await page.evaluate(() => sessionStorage.getItem('tolvaneDashboardSession'))).toBeNull();
    await expect
      .poll(async () => (await loginCard().locator('select.account-login-select option').allInnerTexts()).sort(), {
        message: 'the login picker lists both accounts again',
      })
      .toEqual(['Administrateur (admin)', 'Choisir un compte…', 'Nadia (nadia)']);
    await shot('7-logged-out');
    expect(errors).toEqual([]);
  });

  it('locks the operator after five wrong PINs, says how long to wait in the station language, and lets the administrator in', async () => {
    const alert = () => loginCard().getByRole('alert').innerText();
    const shown: string[] = [];
    for (let i = 0; i < 5; i++) {
      // Each try's answer is in before the next one is typed.
      const answered = page.waitForResponse((response) => response.url().endsWith('/ipc/dashboard_account_login'));
      await logIn('Nadia (nadia)', '1357');
      await answered;
      await expect.poll(alert, { message: `wrong PIN ${i + 1} is refused` }).not.toBe('');
      shown.push(await alert());
    }
    expect(shown).toEqual([...Array(4).fill('PIN incorrect.'), 'Trop de tentatives : réessayez dans 30 s.']);
    await shot('8-locked-fr');

    // Her right PIN too, told in Arabic on a station whose language is Arabic.
    const arabic = await session.browser.newPage({ viewport: { width: 800, height: 760 } });
    arabic.on('pageerror', (error) => errors.push(error.message));
    await arabic.addInitScript(() => localStorage.setItem('tolvane-language', 'ar'));
    await arabic.goto(new URL('/dashboard.html', session.host.origin).href);
    const arabicCard = arabic.locator('.account-login-card');
    const picker = arabicCard.locator('select.account-login-select');
    await expect.poll(() => picker.locator('option').allInnerTexts(), { message: 'the Arabic picker lists Nadia' }).toContain('Nadia (nadia)');
    await picker.selectOption({ label: 'Nadia (nadia)' });
    await arabicCard.locator('input[type="password"]').fill('2468');
    await arabicCard.locator('button[type="submit"]').click();
    // The lock runs on while the second page opens, however long a loaded machine takes: any
    // second of its thirty.
    await expect
      .poll(() => arabicCard.getByRole('alert').innerText(), { message: 'the lock is told in Arabic' })
      .toMatch(/^محاولات كثيرة جدًا: أعد المحاولة بعد ([1-9]|[12]\d|30) ث\.$/);
    expect(await arabic.locator('html').getAttribute('dir')).toBe('rtl');
    await arabic.screenshot({ path: await screenshotPath('login-dialog-9-locked-ar') });
    await arabic.close();

    const card = loginCard();
    await card.locator('select.account-login-select').selectOption({ label: 'Administrateur (admin)' });
    await card.locator('input[type="password"]').fill('4821');
    await card.locator('button[type="submit"]').click();
    await page.locator('.account-login-overlay').waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });
});
