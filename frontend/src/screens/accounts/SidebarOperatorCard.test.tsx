import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardStrings } from '../../i18n';
import { type DashboardSession, makeDashboardSession } from '../../session/dashboardSession';
import { SidebarOperatorCard } from './SidebarOperatorCard';

afterEach(cleanup);
const fr = dashboardStrings.fr;

describe('SidebarOperatorCard', () => {
  it.each<[string, DashboardSession | null, string, string, boolean]>([
    ['nobody', null, fr.frameProName, fr.frameProRole, false],
    ['an administrator', makeDashboardSession(1, 'Administrateur', true, '{}'), 'Administrateur', fr.accountsRoleAdmin, true],
    ['an operator', makeDashboardSession(4, 'Nadia', false, '{}'), 'Nadia', fr.accountsRoleCustom, true],
  ])('names %s', (_, session, name, role, logout) => {
    const onLogout = vi.fn();
    const { container } = render(<SidebarOperatorCard session={session} strings={fr} onLogout={onLogout} />);
    expect(container.querySelector('.sb-pro-name')?.textContent).toBe(name);
    expect(container.querySelector('.sb-pro-role')?.textContent).toBe(role);
    // The avatar's status dot takes the frame's sidebar style.
    const avatar = container.querySelector('.dash-sidebar-footer .sb-pro-avatar');
    expect(avatar?.textContent).toBe('م');
    expect(avatar?.querySelector('.sb-pro-dot')).not.toBeNull();
    const button = screen.queryByRole('button', { name: fr.frameAccountLogout });
    expect(button !== null).toBe(logout);
    if (button) {
      expect(button.classList.contains('secondary-btn')).toBe(true);
      fireEvent.click(button);
      expect(onLogout).toHaveBeenCalledTimes(1);
    }
  });
});
