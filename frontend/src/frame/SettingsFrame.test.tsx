import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardStrings, type UiLanguage } from '../i18n';
import { SettingsFrame, type SettingsTab } from './SettingsFrame';

afterEach(cleanup);

const fr = dashboardStrings.fr;

interface Shown {
  tab: SettingsTab;
  isAdmin: boolean;
  canEditSettings: boolean;
  night?: boolean;
  language?: UiLanguage;
}

function renderFrame({ tab, isAdmin, canEditSettings, night = false, language = 'fr' }: Shown) {
  const calls = { onTab: vi.fn(), onNight: vi.fn(), onLanguage: vi.fn() };
  const { container } = render(
    <SettingsFrame
      strings={fr}
      dir="ltr"
      tab={tab}
      isAdmin={isAdmin}
      canEditSettings={canEditSettings}
      night={night}
      language={language}
      accountsPanel={<div data-testid="accounts-panel" />}
      networkPanel={<div data-testid="network-panel" />}
      shopProfilePanel={<div data-testid="shop-profile-panel" />}
      {...calls}
    />,
  );
  return { container, ...calls };
}

/** The rows of the general tab in their order: the panels' slots, then the two display rows. */
const generalRows = (container: HTMLElement) =>
  [...container.querySelectorAll('.settings-list > *')].map((row) =>
    row.classList.contains('settings-slot') ? row.getAttribute('data-slot') : row.className,
  );
const tabs = () => screen.getAllByRole('button').filter((b) => b.classList.contains('settings-tab'));

describe('SettingsFrame', () => {
  it.each<[string, Shown, string[], (string | null)[]]>([
    [
      'an administrator',
      { tab: 'general', isAdmin: true, canEditSettings: true },
      [fr.settingsTabGeneral, fr.settingsTabAccounts],
      ['shop-profile', 'lan', 'updater', 'settings-row settings-row--night', 'settings-row settings-row--lang', 'backup'],
    ],
    [
      'an operator who may edit the settings',
      { tab: 'general', isAdmin: false, canEditSettings: true },
      [fr.settingsTabGeneral],
      ['shop-profile', 'lan', 'updater', 'settings-row settings-row--night', 'settings-row settings-row--lang'],
    ],
    [
      'an operator who may only view the settings',
      { tab: 'general', isAdmin: false, canEditSettings: false },
      [fr.settingsTabGeneral],
      ['lan', 'settings-row settings-row--night', 'settings-row settings-row--lang'],
    ],
    [
      'an operator who lost the administrator flag on the accounts tab',
      { tab: 'accounts', isAdmin: false, canEditSettings: false },
      [fr.settingsTabGeneral],
      ['lan', 'settings-row settings-row--night', 'settings-row settings-row--lang'],
    ],
  ])('offers %s the right tabs and rows', (_, shown, tabNames, rows) => {
    const { container } = renderFrame(shown);
    const card = screen.getByRole('region', { name: fr.settingsCardAria });
    expect(card.className).toBe('table-card settings-card');
    expect(tabs().map((b) => b.textContent)).toEqual(tabNames);
    expect(tabs()[0]?.className).toBe('settings-tab settings-tab--active');
    expect(screen.getByRole('heading', { name: fr.settingsGeneralTitle })).toBeTruthy();
    expect(generalRows(container)).toEqual(rows);
    expect(screen.queryByTestId('accounts-panel')).toBeNull();
    expect(container.querySelector('[data-slot="lan"] [data-testid="network-panel"]')).not.toBeNull();
    expect(container.querySelector('[data-slot="shop-profile"] [data-testid="shop-profile-panel"]') !== null).toBe(
      rows.includes('shop-profile'),
    );
  });

  it('shows the account administration on the accounts tab, and the tabs report their choice', () => {
    const { container, onTab } = renderFrame({ tab: 'accounts', isAdmin: true, canEditSettings: true });
    expect(screen.getByTestId('accounts-panel')).toBeTruthy();
    expect(container.querySelector('.settings-list')).toBeNull();
    expect(tabs().map((b) => b.className)).toEqual(['settings-tab', 'settings-tab settings-tab--active']);
    fireEvent.click(screen.getByRole('button', { name: fr.settingsTabGeneral }));
    fireEvent.click(screen.getByRole('button', { name: fr.settingsTabAccounts }));
    expect(onTab.mock.calls).toEqual([['general'], ['accounts']]);
  });

  it.each([false, true])('shows night mode %s and asks for the other one', (night) => {
    const { onNight } = renderFrame({ tab: 'general', isAdmin: false, canEditSettings: false, night });
    const nightSwitch = screen.getByRole<HTMLInputElement>('checkbox', { name: fr.settingsNightSwitchAria });
    expect(nightSwitch.checked).toBe(night);
    expect(nightSwitch.closest('label')?.querySelector('.settings-switch-slider')).not.toBeNull();
    fireEvent.click(nightSwitch);
    expect(onNight).toHaveBeenCalledWith(!night);
  });

  it('lists the four languages in order, marks the current one and reports a chosen one', () => {
    const { container, onLanguage } = renderFrame({ tab: 'general', isAdmin: false, canEditSettings: false, language: 'ar' });
    const chips = [...container.querySelectorAll<HTMLButtonElement>('.settings-lang-chips > button')];
    expect(chips.map((c) => [c.textContent, c.className])).toEqual([
      [fr.settingsLangChipAr, 'settings-lang-chip settings-lang-chip--active'],
      [fr.settingsLangChipFr, 'settings-lang-chip'],
      [fr.settingsLangChipEn, 'settings-lang-chip'],
      [fr.settingsLangChipEs, 'settings-lang-chip'],
    ]);
    fireEvent.click(chips[3]!);
    expect(onLanguage).toHaveBeenCalledWith('es');
  });
});
