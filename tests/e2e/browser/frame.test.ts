import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  call,
  type DashboardSetup,
  openDashboard as openDashboardIn,
  screenshotPath,
  type Session,
  startSession,
  waitInPage,
} from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

const openDashboard = (setup: DashboardSetup) => openDashboardIn(session, setup);

const box = async (page: Page, selector: string) => {
  const found = await page.locator(selector).boundingBox();
  if (found === null) throw new Error(`${selector} is not laid out`);
  return found;
};

describe('dashboard frame', () => {
  it.each([
    ['ar', false, 'rtl', 'الاصلاحات', 'day'],
    ['ar', true, 'rtl', 'الاصلاحات', 'night'],
    ['fr', false, 'ltr', 'Reparations', 'day'],
    ['fr', true, 'ltr', 'Reparations', 'night'],
  ] as const)('in %s, night %s: sixteen sections, %s, repairs active', async (language, night, dir, repairsLabel, theme) => {
    const { page, errors } = await openDashboard({ language, night, admin: true });

    expect(await page.locator('.dash-nav-item').count()).toBe(16);
    expect(await page.locator('.dash-nav-item.active').innerText()).toBe(repairsLabel);
    expect(await page.locator('.dash-nav-item[aria-current="page"]').count()).toBe(1);
    expect(await page.evaluate(() => [document.documentElement.dir, document.body.dir])).toEqual([dir, dir]);
    expect(await page.evaluate(() => document.documentElement.getAttribute('data-repair-theme'))).toBe(theme);
    expect(await page.locator('.dash-shell').getAttribute('class')).toBe(
      night ? 'dash-shell dash-shell--repair-night' : 'dash-shell',
    );
    const sidebar = await box(page, '.dash-sidebar');
    const main = await box(page, 'main');
    expect(dir === 'rtl' ? sidebar.x > main.x : sidebar.x < main.x).toBe(true);
    // One panel shows; the others are there, hidden, their screens mounted at first opening.
    expect(await page.locator('.dash-section-panel').count()).toBe(16);
    expect(await page.locator('.dash-section-panel:not([hidden])').count()).toBe(1);
    expect(await page.locator('.header-btn-excel').isVisible()).toBe(true);
    await page.screenshot({ path: await screenshotPath(`frame-${language}-${theme}`) });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('switches night mode and language from the settings card and keeps them', async () => {
    const { page, errors } = await openDashboard({ language: 'fr', night: false, admin: true });
    await page.getByRole('button', { name: 'Parametres' }).click();
    await page.getByRole('heading', { name: 'Parametres generaux' }).waitFor();
    expect(await page.locator('.settings-tab').allInnerTexts()).toEqual(['General', 'Comptes et acces']);
    await page.screenshot({ path: await screenshotPath('frame-fr-settings-day') });

    await page.getByLabel('Basculer le mode nuit').click();
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('tolvane-night-mode')), { message: 'night mode is stored' })
      .toBe('1');
    await expect
      .poll(() => page.evaluate(() => document.body.getAttribute('data-repair-theme')), { message: 'the body takes the night theme' })
      .toBe('night');

    await page.getByRole('button', { name: 'العربية' }).click();
    await page.getByRole('heading', { name: 'الإعدادات العامة' }).waitFor();
    await expect
      .poll(() => page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), {
        message: 'the document turns Arabic, right to left',
      })
      .toEqual(['ar', 'rtl']);
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('tolvane-language')), { message: 'the language is stored' })
      .toBe('ar');
    await page.screenshot({ path: await screenshotPath('frame-ar-settings-night') });

    // Leaving the section and coming back opens the general tab again.
    await page.getByRole('button', { name: 'الحسابات والصلاحيات' }).click();
    await page.getByRole('button', { name: 'الاصلاحات' }).click();
    await page.getByRole('button', { name: 'الاعدادات' }).click();
    await expect
      .poll(() => page.locator('.settings-tab--active').innerText(), { message: 'the settings open on the general tab' })
      .toBe('عام');
    expect(errors).toEqual([]);
    await page.close();
  });

  it('shows the home figures with empty figures while the back end has no workspace', async () => {
    const { page, errors } = await openDashboard({ language: 'fr', night: false, admin: true });
    const title = () => page.locator('.dash-header h1').innerText();
    await page.getByRole('button', { name: 'Accueil' }).click();
    await expect.poll(title, { message: 'the home section opens on its strategic report' }).toBe('Rapport strategique');
    await page.getByRole('button', { name: 'Résumé atelier' }).click();
    await expect.poll(title, { message: 'the workshop summary replaces the report' }).toBe('Accueil');
    expect(await page.locator('.home-kpi-label').allInnerTexts()).toEqual([
      'Net du jour',
      'Depenses du jour',
      'Revenus du jour',
      'Reste a encaisser',
      'Benefice restant a gagner',
    ]);
    expect(new Set(await page.locator('.home-kpi-value').allInnerTexts())).toEqual(new Set(['DZD 0']));
    await page.screenshot({ path: await screenshotPath('frame-fr-home-figures') });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('without an operator covers the frame with the login dialog and shows every section', async () => {
    const { page, errors } = await openDashboard({ language: 'ar', night: false, admin: false });
    expect(await page.locator('.dash-nav-item').count()).toBe(16);
    expect(await page.locator('.sb-pro-name').innerText()).toBe('مدير الورشة');
    expect(await page.getByRole('button', { name: 'تسجيل الخروج' }).count()).toBe(0);
    await page.screenshot({ path: await screenshotPath('frame-ar-login') });
    expect(errors).toEqual([]);
    await page.close();
  });

  // The page keeps the dark colour scheme for the web view's own controls, so a field or a
  // button that the sheet leaves unstyled comes out as a dark-grey native control.
  it.each([
    ['day', false, 'rgb(47, 117, 255)'],
    ['night', true, 'rgb(37, 99, 235)'],
  ] as const)('draws the login card in the %s palette with readable fields', async (theme, night, primary) => {
    const { page, errors } = await openDashboard({ language: 'fr', night, admin: false });
    const card = page.locator('.account-login-card');
    await expect
      .poll(() => card.locator('select.account-login-select option').count(), { message: 'the login picker lists the accounts' })
      .toBeGreaterThan(1);
    // Colours are read once the switch from the first look to the theme has finished.
    await waitInPage(page, "the login card's animations ending", () => document.getAnimations().length === 0);
    const looks = await page.evaluate(() => {
      const channels = (colour: string) => (colour.match(/[\d.]+/g) ?? []).map(Number);
      const luminance = (colour: string) => {
        const [r = 0, g = 0, b = 0] = channels(colour).map((value) => {
          const c = value / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const look = (selector: string) => {
        const element = document.querySelector(selector);
        if (element === null) throw new Error(`${selector} is missing`);
        const style = getComputedStyle(element);
        const ground = luminance(style.backgroundColor);
        const text = luminance(style.color);
        return {
          background: style.backgroundColor,
          opaque: (channels(style.backgroundColor)[3] ?? 1) === 1,
          lightness: ground,
          contrast: (Math.max(ground, text) + 0.05) / (Math.min(ground, text) + 0.05),
        };
      };
      return {
        card: look('.account-login-card'),
        picker: look('.account-login-card select.account-login-select'),
        pin: look('.account-login-card input[type="password"]'),
        submit: look('.account-login-card button[type="submit"]'),
      };
    });
    for (const part of [looks.card, looks.picker, looks.pin]) {
      expect(part.opaque).toBe(true);
      expect(part.contrast).toBeGreaterThanOrEqual(7);
      if (night) expect(part.lightness).toBeLessThan(0.05);
      else expect(part.lightness).toBeGreaterThan(0.85);
    }
    expect(looks.submit.background).toBe(primary);
    expect(looks.submit.contrast).toBeGreaterThanOrEqual(4);
    await page.screenshot({ path: await screenshotPath(`frame-fr-login-${theme}`) });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('creates the point-of-sale window hidden shortly after start', async () => {
    const { page } = await openDashboard({ language: 'fr', night: false, admin: true });
    await expect
      .poll(
        async () => {
          const listed = await call(page, 'plugin:window|get_all_windows', {});
          return listed.ok ? listed.value : listed.error;
        },
        { message: 'the dashboard creates the point-of-sale window' },
      )
      .toContain('sales-pos-window');
    const visible = await call(page, 'plugin:window|is_visible', { label: 'sales-pos-window' });
    expect(visible).toEqual({ ok: true, value: false });
    await page.close();
  });
});
