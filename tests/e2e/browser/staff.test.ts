// The staff area in the real dashboard against the real back end, in Arabic, by clicks and
// scans: a daily and a monthly employee (bonus and commission) created through the form, with
// their month figures worked out from repairs recorded under their names; one's badge printed
// on one 80 mm page; clocked in by a badge scanned on the dashboard and out in the
// point-of-sale window, each with its toast; a scan while the clock-in screen is open handled
// there alone; the day's report and the profile's month panel showing the session; a salary
// payment recorded in the profile page and found in the cashbook; a deduction lowering what is
// owed. Then screenshots of the list and of a profile page on a shop of some three hundred
// employees, in Arabic and French, day and night, at 1366 and 800 px.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { employeeProfileStrings, employeesStrings } from '../../../frontend/src/i18n/employees';
import { fillTemplate } from '../../../frontend/src/i18n/fillTemplate';
import { attendanceStrings, formatAttendanceMinutes } from '../../../frontend/src/screens/attendance/attendanceStrings';
import { openSection } from './documents';
import { openDashboard, pdfPageSizes, scanBarcode, screenshotPath, type Session, sessionAhead, startSession, stored } from './harness';
import { generatedShop } from './shop';
import { invokeCommand } from './testHost';
import { repairTicket } from './tickets';

const PT_PER_MM = 72 / 25.4;
const run = promisify(execFile);

/** The local date and month as the screens and the back end write them. */
function localDay(at = new Date()): { today: string; month: string } {
  const two = (n: number) => String(n).padStart(2, '0');
  const month = `${at.getFullYear()}-${two(at.getMonth() + 1)}`;
  return { today: `${month}-${two(at.getDate())}`, month };
}

/** Runs one statement on the host's workspace with the sqlite3 shell and gives its rows. */
async function sql<T>(session: Session, statement: string): Promise<T[]> {
  const { stdout } = await run('sqlite3', ['-json', '-cmd', '.timeout 5000', join(session.host.dataDir, 'workspace.db'), statement]);
  return stdout.trim() === '' ? [] : (JSON.parse(stdout) as T[]);
}

function staffScreen(page: Page, language: 'ar' | 'fr') {
  const s = dashboardStrings[language];
  const e = employeesStrings[language];
  const table = page.getByRole('table', { name: e.tableAria });
  return {
    s,
    e,
    p: employeeProfileStrings[language],
    t: attendanceStrings[language],
    table,
    rows: table.locator('tbody tr[data-employee]'),
    row: (name: string) => table.locator('tbody tr[data-employee]', { has: page.locator('td:first-child strong', { hasText: name }) }),
    figure: (key: string) => page.locator(`.employees-page [data-figure="${key}"] .list-figure-value`).innerText(),
    profile: page.locator('.employee-detail-page'),
    toast: page.locator('.attendance-toast'),
    async open() {
      await openSection(page, s.frameSidebar.employees);
      await table.waitFor();
    },
  };
}

// The crowded shop fills and starts while the staff area's tests run.
const crowdedShop = sessionAhead(crowdedStaff());

describe('the staff area in Arabic', () => {
  const language = 'ar';
  const { today, month } = localDay();
  const daily = { name: 'ياسين بلقاسم', phone: '0550 12 34 56', payType: 'daily', base: 2000, bonus: 0, commission: 0 };
  const monthly = { name: 'Léa Haddad', phone: '0661 98 76 54', payType: 'monthly', base: 30000, bonus: 200, commission: 10 };
  // Repairs recorded under their names this month: the daily one's on two days, the monthly
  // one's worth 8000. Due: daily 2000 x 2 days = 4000; monthly 30000 + 200 x 1 + 10 % x 8000 = 31000.
  const dueDaily = 4000;
  const dueMonthly = 31000;
  const paid = 12000;
  const deducted = 2500;
  const ids: Record<string, { id: number; badge: string }> = {};

  let session: Session;
  let page: Page;
  let errors: string[];
  let screen: ReturnType<typeof staffScreen>;
  let pos: Page | undefined;
  // The day's first check-in of the monthly employee, as stored once moved back (HH:MM).
  let checkedIn = '';

  beforeAll(async () => {
    session = await startSession();
    ({ page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 }));
    screen = staffScreen(page, language);
    const repairs = [
      { employee: daily.name, date: `${month}-01`, price: '1500' },
      { employee: daily.name, date: `${month}-02`, price: '1500' },
      { employee: monthly.name, date: today, price: '8000' },
    ];
    for (const [n, fields] of repairs.entries()) {
      await stored(page, 'repair_upsert', { repair: repairTicket({ client: `Zbun ${n}`, ...fields }) });
    }
  });

  afterAll(async () => {
    await session?.close();
  });

  it('creates a daily and a monthly employee through the form, with their month figures', async () => {
    const { s, e, rows } = screen;
    await screen.open();
    for (const worker of [daily, monthly]) {
      await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewEmployee }).click();
      const form = page.getByRole('dialog', { name: e.modalAdd });
      await form.getByLabel(e.fName).fill(worker.name);
      await form.getByLabel(e.fPhone).fill(worker.phone);
      await form.getByLabel(e.fPayType).selectOption(worker.payType);
      await form.getByLabel(e.fBase).fill(String(worker.base));
      if (worker.bonus > 0) await form.getByLabel(e.fBonus).fill(String(worker.bonus));
      if (worker.commission > 0) await form.getByLabel(e.fCommissionPercent).fill(String(worker.commission));
      await form.getByRole('button', { name: e.save, exact: true }).click();
      await form.waitFor({ state: 'detached' });
      await screen.row(worker.name).waitFor();
    }
    // Newest first.
    expect(await rows.locator('td:first-child strong').allInnerTexts()).toEqual([monthly.name, daily.name]);

    const cells = (name: string) => screen.row(name).locator('td').allInnerTexts();
    await expect.poll(async () => (await cells(monthly.name))[5], { message: "the monthly employee's month due" }).toBe(formatDzd(dueMonthly));
    const [nameCell, payType, base, repairsCell, compensation, due, paidCell, owed] = await cells(monthly.name);
    expect(nameCell).toContain(monthly.name);
    expect(nameCell).toContain(monthly.phone);
    expect([payType, base, due, paidCell, owed]).toEqual([e.payMonthly, formatDzd(30000), formatDzd(dueMonthly), formatDzd(0), formatDzd(dueMonthly)]);
    expect(repairsCell).toContain(`${e.repairsAllTime} 1`);
    expect(compensation).toContain(
      `${fillTemplate(e.compensationPercent, { p: '10' })} · ${fillTemplate(e.compensationFixedPerRepair, { amount: formatDzd(200) })}`,
    );
    expect(compensation).toContain(fillTemplate(e.commissionMonthEst, { amount: formatDzd(800) }));
    await expect.poll(async () => (await cells(daily.name)).slice(1, 8), { message: "the daily employee's row" }).toEqual([
      e.payDaily,
      formatDzd(2000),
      expect.stringContaining(`${e.repairsAllTime} 2`),
      e.compensationNone,
      formatDzd(dueDaily),
      formatDzd(0),
      formatDzd(dueDaily),
    ]);
    await expect.poll(() => screen.figure('total'), { message: 'the employee count' }).toBe('2');
    expect([await screen.figure('daily'), await screen.figure('monthly')]).toEqual(['1', '1']);
    expect(await screen.figure('monthPayroll')).toBe(formatDzd(dueDaily + dueMonthly));

    // The back end gave each its badge: "EMP-" and the id on four digits.
    const listed = (await stored(page, 'employees_list_page', { filters: { search: '', payType: '' }, page: 1, pageSize: 25 })) as {
      items: { id: number; name: string; badgeCode: string }[];
    };
    for (const item of listed.items) {
      expect(item.badgeCode).toBe(`EMP-${String(item.id).padStart(4, '0')}`);
      ids[item.name] = { id: item.id, badge: item.badgeCode };
    }
    expect(Object.keys(ids).sort()).toEqual([daily.name, monthly.name].sort());
    await page.screenshot({ path: await screenshotPath('staff-ar-list-two') });
    expect(errors).toEqual([]);
  });

  it("prints the monthly employee's badge on one 80 mm page, right to left with its code left to right", async () => {
    const { badge } = ids[monthly.name]!;
    const button = screen.row(monthly.name).locator('.table-action-btn.print');
    expect(await button.getAttribute('title')).toBe(badge);
    const opened = page.waitForEvent('popup');
    await button.click();
    const printed = await opened;
    await printed.locator('style[data-thermal-page]').waitFor({ state: 'attached' });
    const sized = await printed.content();
    await printed.close();

    const paper = await session.browser.newPage({ viewport: { width: 920, height: 720 } });
    try {
      await paper.goto(new URL('/', session.host.origin).href);
      await paper.setContent(sized, { waitUntil: 'load' });
      await paper.screenshot({ path: await screenshotPath('staff-ar-badge'), fullPage: true });
      const laid = await paper.evaluate(() => ({
        dir: document.documentElement.dir,
        sheet: document.querySelector('main.sheet')?.className,
        code: document.querySelector('.code')?.textContent,
        codeDir: getComputedStyle(document.querySelector('.code')!).direction,
        barcodeDir: getComputedStyle(document.querySelector('.barcode')!).direction,
        bars: document.querySelectorAll('.barcode svg').length,
        text: document.querySelector('main.sheet')?.textContent ?? '',
      }));
      expect(laid).toMatchObject({ dir: 'rtl', sheet: 'sheet sheet--rtl', code: badge, codeDir: 'ltr', barcodeDir: 'ltr', bars: 1 });
      expect(laid.text).toContain(monthly.name);
      expect(laid.text).toContain(monthly.phone);
      expect(laid.text).toContain(screen.e.payMonthly);
      const sizes = pdfPageSizes(await paper.pdf({ preferCSSPageSize: true, printBackground: true }));
      expect(sizes).toHaveLength(1);
      expect(Math.abs(sizes[0]![0] - 80 * PT_PER_MM)).toBeLessThanOrEqual(1);
    } finally {
      await paper.close();
    }
    expect(errors).toEqual([]);
  });

  it('clocks in by a badge scanned on the dashboard, and a repeat in the point-of-sale window is ignored', async () => {
    const { t } = screen;
    const { badge } = ids[monthly.name]!;
    await scanBarcode(page, badge);
    const toast = page.locator('.attendance-toast.attendance-toast--in');
    await toast.waitFor();
    expect(await toast.locator('.attendance-toast-title').innerText()).toBe(t.scanIn(monthly.name));
    expect(await toast.locator('.attendance-toast-sub').innerText()).toMatch(/^\d\d:\d\d$/);
    await page.screenshot({ path: await screenshotPath('staff-ar-toast-in') });

    pos = await session.browser.newPage({ viewport: { width: 1366, height: 768 } });
    pos.on('pageerror', (error) => errors.push(`pos: ${error.message}`));
    await pos.addInitScript(() => {
      localStorage.setItem('tolvane-language', 'ar');
      localStorage.setItem('tolvane-night-mode', '0');
    });
    await pos.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
    await pos.locator('.sales-pos').waitFor();
    // Within a minute of the check-in the back end takes no second scan.
    await scanBarcode(pos, badge);
    const ignored = pos.locator('.attendance-toast.attendance-toast--ignored');
    await ignored.waitFor();
    expect(await ignored.locator('.attendance-toast-title').innerText()).toBe(t.scanIgnored);
    const sessions = await sql<{ n: number }>(session, `SELECT count(*) AS n FROM employee_attendance WHERE employee_id = ${ids[monthly.name]!.id}`);
    expect(sessions).toEqual([{ n: 1 }]);
    // The toast goes by itself; the listener's one-second memory of the code has gone with it.
    await ignored.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('clocks out by a badge scanned in the point-of-sale window once the minute has passed', async () => {
    const { t } = screen;
    const { id, badge } = ids[monthly.name]!;
    // The host's clock cannot be moved: the open session's check-in is moved five minutes back
    // instead, as if they had passed.
    await sql(session, `UPDATE employee_attendance SET check_in_at = datetime(check_in_at, '-300 seconds') WHERE employee_id = ${id}`);
    const [moved] = await sql<{ at: string }>(session, `SELECT check_in_at AS at FROM employee_attendance WHERE employee_id = ${id}`);
    checkedIn = moved!.at.slice(11, 16);
    await scanBarcode(pos!, badge);
    const toast = pos!.locator('.attendance-toast.attendance-toast--out');
    await toast.waitFor();
    expect(await toast.locator('.attendance-toast-title').innerText()).toBe(t.scanOut(monthly.name));
    expect(await toast.locator('.attendance-toast-sub').innerText()).toMatch(
      new RegExp(`^\\d\\d:\\d\\d · ${t.thHours}: ${formatAttendanceMinutes(language, 5)}$`),
    );
    await pos!.screenshot({ path: await screenshotPath('staff-ar-pos-toast-out') });
    await pos!.close();
    expect(errors).toEqual([]);
  });

  it("shows the session in the clock-in screen's day report, which takes a scan itself and leaves no toast", async () => {
    const { t } = screen;
    const scans: string[] = [];
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/ipc/employee_attendance_scan') scans.push(request.url());
    });
    await page.locator('.employees-page .primary-btn.employees-attendance-btn').click();
    const dialog = page.getByRole('dialog', { name: t.screenTitle });
    await dialog.waitFor();
    const todayRows = dialog.locator('.attendance-table tbody tr');
    await expect.poll(() => todayRows.count(), { message: "today's report" }).toBe(1);
    expect(await todayRows.first().locator('td').allInnerTexts()).toEqual([
      monthly.name,
      checkedIn,
      expect.stringMatching(/^\d\d:\d\d$/),
      formatAttendanceMinutes(language, 5),
      t.gone,
    ]);
    expect(await todayRows.first().locator('.attendance-status--out').count()).toBe(1);

    // A badge scanned while the screen is open is its own: one call, its feedback, no toast.
    await scanBarcode(page, ids[daily.name]!.badge);
    const feedback = dialog.locator('.attendance-feedback.attendance-feedback--in');
    await feedback.waitFor();
    expect(await feedback.locator('.attendance-feedback-title').innerText()).toBe(t.scanIn(daily.name));
    await expect.poll(() => todayRows.count(), { message: "today's report after the scan" }).toBe(2);
    expect(await dialog.locator('.attendance-present-pill').innerText()).toBe(t.totalPresent(1));
    expect(await todayRows.first().locator('td').first().innerText()).toBe(daily.name);
    expect(await todayRows.first().locator('.attendance-status--in').innerText()).toBe(t.present);
    expect(scans).toHaveLength(1);
    expect(await screen.toast.count()).toBe(0);
    await page.screenshot({ path: await screenshotPath('staff-ar-clock-in-screen') });
    await dialog.getByRole('button', { name: t.close }).last().click();
    await dialog.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it("shows the day's session in the profile page's month panel", async () => {
    const { e, t, profile } = screen;
    await screen.row(monthly.name).getByRole('button', { name: e.ariaDetail }).click();
    await profile.locator('h2', { hasText: monthly.name }).waitFor();
    const panel = profile.locator('.employee-attendance-panel');
    const rows = panel.locator('.employee-attendance-table tbody tr');
    await expect.poll(() => rows.first().locator('td').first().innerText(), { message: "the panel's day" }).toBe(today);
    const [, inCell, outCell, hours] = await rows.first().locator('td').allInnerTexts();
    expect([inCell, outCell, hours]).toEqual([checkedIn, expect.stringMatching(/^\d\d:\d\d$/), formatAttendanceMinutes(language, 5)]);
    expect(await rows.count()).toBe(1);
    expect(await panel.locator('[data-figure="days"]').innerText()).toBe('1');
    expect(await panel.locator('[data-figure="hours"]').innerText()).toBe(formatAttendanceMinutes(language, 5));
    expect(await panel.locator('.employee-attendance-code').innerText()).toBe(ids[monthly.name]!.badge);
    expect(await panel.getByRole('button', { name: t.printBadge }).count()).toBe(1);
    expect(errors).toEqual([]);
  });

  const kpi = (key: string) => screen.profile.locator(`[data-kpi="${key}"] strong`).innerText();

  it('records a salary payment in the profile page, which the month figures take', async () => {
    const { p, profile } = screen;
    await profile.locator('h2', { hasText: monthly.name }).waitFor();
    expect(await kpi('due')).toBe(formatDzd(dueMonthly));
    expect(await kpi('owed')).toBe(formatDzd(dueMonthly));
    const form = page.getByRole('form', { name: p.sectionPay });
    await form.getByLabel(p.payAmount).fill(String(paid));
    await form.getByLabel(p.payNote).fill('تسبيق');
    await form.getByRole('button', { name: p.paySubmit }).click();
    const history = page.getByRole('table', { name: p.sectionHistory });
    await expect.poll(() => history.locator('tbody tr').first().innerText(), { message: 'the payment in the history' }).toContain(formatDzd(paid));
    expect(await history.locator('tbody tr td').allInnerTexts()).toEqual(['1', today, formatDzd(paid), month, 'تسبيق', '']);
    await expect.poll(() => kpi('paid'), { message: 'the paid card' }).toBe(formatDzd(paid));
    expect(await kpi('owed')).toBe(formatDzd(dueMonthly - paid));
    expect(await form.getByLabel(p.payAmount).inputValue()).toBe('');
    expect(errors).toEqual([]);
  });

  it('records a deduction, which lowers what is owed for the month by its amount, in the profile page and in the list', async () => {
    const { p, profile } = screen;
    const form = page.getByRole('form', { name: p.sectionDeduction });
    await form.getByLabel(p.deductionAmount).fill(String(deducted));
    await form.getByLabel(p.deductionReason).fill('غياب يوم');
    await form.getByRole('button', { name: p.deductionSubmit }).click();
    await expect.poll(() => kpi('deducted'), { message: 'the deductions card' }).toBe(`−${formatDzd(deducted)}`);
    expect(await kpi('due')).toBe(formatDzd(dueMonthly));
    expect(await kpi('paid')).toBe(formatDzd(paid));
    expect(await kpi('owed')).toBe(formatDzd(dueMonthly - deducted - paid));
    expect(await profile.locator('[data-kpi="owed"]').getAttribute('class')).toContain('is-owed');
    const deductions = page.getByRole('table', { name: p.sectionDeductionHistory });
    expect(await deductions.locator('tbody td').allInnerTexts()).toEqual([today, 'غياب يوم', `−${formatDzd(deducted)}`, '']);
    await page.screenshot({ path: await screenshotPath('staff-ar-profile'), fullPage: true });

    // Back in the list the month's row says the same.
    await profile.getByRole('button', { name: p.back }).click();
    const cells = () => screen.row(monthly.name).locator('td').allInnerTexts();
    await expect.poll(async () => (await cells()).slice(5, 8), { message: "the list's month columns" }).toEqual([
      formatDzd(dueMonthly),
      formatDzd(paid),
      formatDzd(dueMonthly - deducted - paid),
    ]);
    expect(await screen.row(monthly.name).locator('.employee-owed-positive').count()).toBe(1);
    expect(await screen.figure('monthPayroll')).toBe(formatDzd(dueDaily + dueMonthly));
    expect(errors).toEqual([]);
  });

  it('shows the salary payment in the cashbook as money out, and the deduction not at all', async () => {
    const { s } = screen;
    await openSection(page, s.frameSidebar.cash);
    const cashbook = page.getByRole('table', { name: s.cashTableAria });
    const salary = cashbook.locator('tbody tr', { hasText: monthly.name });
    await salary.first().waitFor();
    expect(await salary.locator('td:nth-child(3)').allInnerTexts()).toEqual([`راتب — ${monthly.name} — ${month}`]);
    expect(await salary.innerText()).toContain(formatDzd(paid));
    // The shop's only money out.
    expect(await page.locator('.dash-section-panel:not([hidden]) .cash-journal-totals').innerText()).toContain(`-${formatDzd(paid)}`);
    await page.screenshot({ path: await screenshotPath('staff-ar-cashbook-salary') });
    expect(errors).toEqual([]);
  });
});

// Some three hundred employees beside the generated shop's twelve; the newest, first in the
// list, has a long name, a few months of payments and deductions, and this month's sessions.
const MORE_EMPLOYEES = 300;

function crowdedStaff(): ReturnType<typeof generatedShop> {
  const shop = generatedShop(300);
  return {
    prepare: async (folders) => {
      await shop.prepare!(folders);
      const db = join(folders.XDG_DATA_HOME!, 'com.tolvane.app', 'workspace.db');
      const { today } = localDay();
      const day = Number(today.slice(8, 10));
      const statements = [
        `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MORE_EMPLOYEES})
         INSERT INTO employees (name, phone, pay_type, base_salary, bonus_per_repair, commission_percent)
         SELECT CASE i % 3 WHEN 0 THEN 'عبد الرحمن بن عبد القادر ' || i WHEN 1 THEN 'Jean-Baptiste Martin-Lefebvre ' || i ELSE 'Nadia ' || i END,
                CASE i % 4 WHEN 0 THEN '' ELSE '0770 ' || substr('00' || (i % 100), -2) || ' 11 22' END,
                CASE i % 2 WHEN 0 THEN 'daily' ELSE 'monthly' END,
                CASE i % 2 WHEN 0 THEN 1800 ELSE 45000 END, 100 * (i % 3), 2.5 * (i % 5)
         FROM n`,
        "UPDATE employees SET badge_code = 'EMP-' || substr('0000' || id, -4) WHERE trim(badge_code) = ''",
        // The newest employee's sessions of this month, two on most days, one left without a check-out.
        `WITH RECURSIVE d(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < ${day})
         INSERT INTO employee_attendance (employee_id, work_date, check_in_at, check_out_at, auto_closed)
         SELECT (SELECT max(id) FROM employees), date('${today}', '-' || (${day} - k) || ' days'),
                date('${today}', '-' || (${day} - k) || ' days') || ' 08:0' || (k % 10) || ':00',
                CASE WHEN k % 7 = 3 THEN date('${today}', '-' || (${day} - k) || ' days') || ' 08:0' || (k % 10) || ':00'
                     ELSE date('${today}', '-' || (${day} - k) || ' days') || ' 12:3' || (k % 10) || ':00' END,
                CASE WHEN k % 7 = 3 THEN 1 ELSE 0 END
         FROM d`,
        `WITH RECURSIVE d(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < ${day})
         INSERT INTO employee_attendance (employee_id, work_date, check_in_at, check_out_at)
         SELECT (SELECT max(id) FROM employees), date('${today}', '-' || (${day} - k) || ' days'),
                date('${today}', '-' || (${day} - k) || ' days') || ' 13:30:00',
                date('${today}', '-' || (${day} - k) || ' days') || ' 18:1' || (k % 10) || ':00'
         FROM d WHERE k % 3 <> 0`,
      ];
      for (const statement of statements) await run('sqlite3', [db, statement]);
    },
  };
}

describe('the staff screens on a crowded shop', () => {
  let shop: Session;
  let newest: { id: number; name: string };

  beforeAll(async () => {
    shop = await crowdedShop.ready();
    const listed = await invokeCommand(shop.host, 'employees_list_page', { filters: { search: '', payType: '' }, page: 1, pageSize: 1 });
    if (!listed.ok) throw new Error(`employees_list_page refused: ${JSON.stringify(listed.error)}`);
    newest = (listed.value as { items: { id: number; name: string }[] }).items[0]!;
    // Payments (each with its money out) and deductions through their commands, over some months.
    const { month } = localDay();
    for (let j = 0; j < 24; j += 1) {
      const at = new Date();
      at.setDate(1);
      at.setMonth(at.getMonth() - (j % 4));
      const { month: paidMonth } = localDay(at);
      const payment = await invokeCommand(shop.host, 'employee_salary_payment_add', {
        payload: { employeeId: newest.id, amount: 5000 + 250 * j, paidAt: `${paidMonth}-${String(1 + (j % 27)).padStart(2, '0')}`, note: j % 3 === 0 ? 'تسبيق على الراتب الشهري' : '', paymentMethod: 'نقدي', paymentAccount: '' },
      });
      if (!payment.ok) throw new Error(`employee_salary_payment_add refused: ${JSON.stringify(payment.error)}`);
    }
    for (const [j, reason] of ['غياب', 'Casse écran client — retenue convenue avec le gérant', ''].entries()) {
      const deduction = await invokeCommand(shop.host, 'employee_salary_deduction_add', {
        payload: { employeeId: newest.id, amount: 1000 + 500 * j, reason, appliedAt: `${month}-01`, periodMonth: month },
      });
      if (!deduction.ok) throw new Error(`employee_salary_deduction_add refused: ${JSON.stringify(deduction.error)}`);
    }
  });

  afterAll(async () => {
    await shop?.close();
  });

  const looks = (['ar', 'fr'] as const).flatMap((language) =>
    [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))),
  );

  const sideways = (page: Page) => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);

  it.each(looks)('in $language, night $night, $width px wide: a full page of the list fits the window', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(shop, { language, night, admin: true, width, height: 800 });
    const screen = staffScreen(page, language);
    const name = `staff-${language}-${night ? 'night' : 'day'}-${width}`;
    await screen.open();
    await expect.poll(() => screen.rows.count(), { message: 'a full page of employees' }).toBe(25);
    const total = 12 + MORE_EMPLOYEES;
    expect(await page.locator('.employees-page .table-pagination > span').first().innerText()).toBe(
      fillTemplate(screen.e.paginationTemplate, { from: '1', to: '25', total: String(total) }),
    );
    await expect.poll(() => screen.figure('total'), { message: 'the employee count' }).toBe(String(total));
    await page.screenshot({ path: await screenshotPath(`${name}-list`) });
    await screen.table.scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(`${name}-list-table`) });
    expect(await sideways(page)).toBeLessThanOrEqual(0);
    if (width === 1366) {
      const box = await screen.table.locator('thead th:last-child').boundingBox();
      expect(box !== null && box.x >= 0 && box.x + box.width <= width).toBe(true);
    }
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each(looks)('in $language, night $night, $width px wide: a profile page with its histories fits the window', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(shop, { language, night, admin: true, width, height: 800 });
    const screen = staffScreen(page, language);
    const name = `staff-${language}-${night ? 'night' : 'day'}-${width}`;
    await screen.open();
    await screen.row(newest.name).getByRole('button', { name: screen.e.ariaDetail }).click();
    await screen.profile.locator('h2', { hasText: newest.name }).waitFor();
    const history = page.getByRole('table', { name: screen.p.sectionHistory });
    await expect.poll(() => history.locator('tbody tr').count(), { message: 'the payment history' }).toBe(24);
    await page.screenshot({ path: await screenshotPath(`${name}-profile`) });
    await page.screenshot({ path: await screenshotPath(`${name}-profile-full`), fullPage: true });
    await screen.profile.locator('.employee-attendance-panel').screenshot({ path: await screenshotPath(`${name}-profile-attendance`) });
    // Every table of the page stays inside its card: how far each one reaches past it.
    const outside = await screen.profile.locator('table').evaluateAll((tables) =>
      tables.map((table) => {
        const card = table.closest('.table-card') ?? table.parentElement!;
        const t = table.getBoundingClientRect();
        const c = card.getBoundingClientRect();
        return { table: table.getAttribute('aria-label') ?? table.className, px: Math.round(Math.max(0, c.left - t.left, t.right - c.right)) };
      }),
    );
    expect(outside.filter((entry) => entry.px > 0)).toEqual([]);
    expect(await sideways(page)).toBeLessThanOrEqual(0);
    expect(errors).toEqual([]);
    await page.close();
  });
});
