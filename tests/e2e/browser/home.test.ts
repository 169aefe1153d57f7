// The home section in the real dashboard against the real back end, in Arabic and in French,
// by clicks, one shop a language: a repair taken in with a deposit (its customer, technician
// and spare part chosen from what the repairs page offers), a good sold at the counter, an
// invoice paid and a manual expense typed in the cash screen; then the home tiles and charts
// show today's income, expenses and net worked out by hand here, the strategy report lists the
// repair and the good sold, and the bell counts the alerts this shop must show and leads to the
// cash drawer. Each write that brings a new alert makes the bell count up, pulse and show its
// toast. In Arabic it leaves screenshots of the overview, day and night, at 1366 and 800 px.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { NotificationItemDto } from '../../../frontend/src/commands/records';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { newArrivedText, notificationItemText, notificationSectionLabel } from '../../../frontend/src/i18n/notifications';
import { documentTotals } from '../../../frontend/src/output/document';
import { dayLabel } from '../../../frontend/src/screens/home/chartFigures';
import { asDocumentLines, documentsScreen, fillDocumentForm, type Language, languages, openSection, type TypedLine } from './documents';
import { openDashboard, scanBarcode, screenshotPath, type Session, sessionAhead } from './harness';
import { commandValue } from './stations';

// Each language's shop, with its own people.
const people: Record<Language, { customer: { name: string; phone: string }; search: string; technician: string; invoiceClient: string }> = {
  ar: { customer: { name: 'نادية فرحات', phone: '0550 44 55 66' }, search: 'نادية', technician: 'كريم حداد', invoiceClient: 'شركة عمراني' },
  fr: { customer: { name: 'Nadia Ferhat', phone: '0550 44 55 66' }, search: 'Nadia', technician: 'Karim Haddad', invoiceClient: 'Societe Amrani' },
};
const part = { name: 'Ecran Redmi Note 12', buyPrice: 2500, sellPrice: 4000, quantity: 3 };
// Three in stock: the sale leaves two, which the stock calls low.
const good = { productName: 'Coque Galaxy A15', barcode: '6130000000707', sellPrice: 1500, buyPrice: 700, quantity: 3 };
const repair = { model: 'Redmi Note 12', fault: 'Ecran casse', price: 8000, deposit: 3000 };
const invoiceLines: TypedLine[] = [{ description: "Main d'oeuvre", quantity: 1, unitPrice: 1000 }];
const expense = { label: 'Cable USB-C atelier', amount: 1200 };

// Today's money, by hand. Income: the deposit, the cash sale and the paid invoice's cash-in.
// Expenses: the repair's part and the good at their buy prices, and the manual cash out.
const invoiceTotal = documentTotals(asDocumentLines(invoiceLines), '0', '19', '0', '0').ttc;
const income = repair.deposit + good.sellPrice + invoiceTotal;
const cogs = part.buyPrice + good.buyPrice;
const expenses = cogs + expense.amount;
const net = income - expenses;
// Still owed on the repair, and that part of it above the part's cost.
const receivables = repair.price - repair.deposit;
const margin = repair.price - part.buyPrice - repair.deposit;

/** The day `back` days before today, as the back end writes it. */
function day(back: number): string {
  const date = new Date();
  date.setDate(date.getDate() - back);
  return date.toLocaleDateString('sv-SE');
}

/** A field with remembered entries takes a typed text once it is chosen from its list (Enter). */
async function remembered(combobox: Locator, text: string) {
  await combobox.fill(text);
  await combobox.press('Enter');
  await expect.poll(() => combobox.inputValue(), { message: `the field holds ${text}` }).toBe(text);
}

/** What the bell showed at one moment: its count, whether it pulsed, its toast and where that sat. */
interface BellState {
  badge: string | null;
  pulse: boolean;
  toast: string | null;
  /** The halo's animation while it pulses: name, length and times played. */
  animation?: string;
  /** The toast's place against the button, while it shows. */
  toastPlace?: { belowButton: boolean; endGap: number; role: string | null; clipped: boolean; pointerEvents: string };
}

/**
 * Records every change of the bell from now on (a mutation observer in the page), so that a
 * pulse of 2.4 s and a toast of 5 s are seen however slowly the test goes on.
 */
async function watchBell(page: Page): Promise<() => Promise<BellState[]>> {
  await page.evaluate(() => {
    const states: unknown[] = [];
    (window as unknown as { __bellStates: unknown[] }).__bellStates = states;
    let last = '';
    const note = () => {
      const button = document.querySelector('.notif-bell-btn');
      const toast = document.querySelector<HTMLElement>('.notif-center .notif-toast');
      const state: Record<string, unknown> = {
        badge: document.querySelector('.notif-center .notif-badge')?.textContent ?? null,
        pulse: button?.classList.contains('notif-bell-btn--pulse') ?? false,
        toast: toast?.textContent ?? null,
      };
      if (button !== null && state.pulse === true) {
        const style = getComputedStyle(button);
        state.animation = `${style.animationName} ${style.animationDuration} x${style.animationIterationCount}`;
      }
      if (toast !== null && button !== null) {
        const b = button.getBoundingClientRect();
        const t = toast.getBoundingClientRect();
        const rtl = getComputedStyle(toast).direction === 'rtl';
        state.toastPlace = {
          belowButton: t.top >= b.bottom - 1,
          // How far the toast's end edge is from the button's (right in French, left in Arabic).
          endGap: Math.round(rtl ? t.left - b.left : b.right - t.right),
          role: toast.getAttribute('role'),
          // Cut by the window or by a box around it that hides what overflows it.
          clipped:
            t.left < 0 ||
            t.right > window.innerWidth ||
            t.bottom > window.innerHeight ||
            (() => {
              for (let box = toast.parentElement; box !== null; box = box.parentElement) {
                const style = getComputedStyle(box);
                if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
                const r = box.getBoundingClientRect();
                if (t.left < r.left - 1 || t.right > r.right + 1 || t.top < r.top - 1 || t.bottom > r.bottom + 1) return true;
              }
              return false;
            })(),
          pointerEvents: getComputedStyle(toast).pointerEvents,
        };
      }
      const key = JSON.stringify(state);
      if (key !== last) {
        last = key;
        states.push(state);
      }
    };
    note();
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class'] });
  });
  return () => page.evaluate(() => (window as unknown as { __bellStates: BellState[] }).__bellStates);
}

// Both languages' shops start when the file starts: the second is ready when its cases come.
const sessions = Object.fromEntries(languages.map((language) => [language, sessionAhead()])) as Record<Language, ReturnType<typeof sessionAhead>>;

describe.each(languages)('the home section after a day of work in %s', (language) => {
  const s = dashboardStrings[language];
  const { customer, search, technician, invoiceClient } = people[language];
  let session: Session;
  let page: Page;
  let errors: string[];
  let bellStates: () => Promise<BellState[]>;

  // The alerts this shop must show at the end of the day, in the back end's order.
  const alert = (id: string, section: string, count: number, amountDzd?: number): NotificationItemDto => ({
    id,
    section,
    severity: 'medium',
    count,
    ...(amountDzd === undefined ? {} : { amountDzd }),
  });
  const shownAlert = (item: NotificationItemDto) => [notificationItemText(language, item), notificationSectionLabel(language, item.section)];
  const cashClosed = alert('cash_session_closed', 'cash', 1);

  /** The bell pulsed and showed the toast for `added` new alerts when its count became `total`. */
  const rose = async (total: number, added: number) => {
    const wanted = { badge: String(total), pulse: true, toast: newArrivedText(language, added) };
    await expect
      .poll(async () => (await bellStates()).find((state) => state.badge === wanted.badge && state.pulse) ?? null, {
        message: `the bell rising to ${total} with a pulse and its toast`,
      })
      .toMatchObject(wanted);
    const seen = (await bellStates()).find((state) => state.badge === wanted.badge && state.pulse);
    // Just below the button, on the end side, announced to screen readers.
    expect(seen?.toastPlace?.belowButton).toBe(true);
    expect(Math.abs(seen?.toastPlace?.endGap ?? Infinity)).toBeLessThanOrEqual(1);
    expect(seen?.toastPlace).toMatchObject({ role: 'status', clipped: false, pointerEvents: 'none' });
    // A halo of 0.55 s, three times.
    expect(seen?.animation).toBe('notif-pulse 0.55s x3');
    // A picture of the header with the toast, when it is still up (it is gone after 5 s).
    const toast = page.locator('.notif-center .notif-toast');
    const header = await page.locator('.dash-header').boundingBox();
    if (header !== null && (await toast.isVisible())) {
      const clip = { x: header.x, y: header.y, width: header.width, height: header.height + 60 };
      await page.screenshot({ path: await screenshotPath(`home-bell-toast-${language}-${total}`), clip });
    }
  };

  const home = () => page.locator('.dash-section-panel:not([hidden])');
  const openHome = () => page.getByRole('button', { name: s.frameSidebar.home, exact: true }).click();

  beforeAll(async () => {
    session = await sessions[language].ready();
    // The stock, the technician and an earlier customer, stored (through the dashboard window's
    // command road, from node) before the dashboard that the cases drive is opened, so that its
    // first load holds them.
    await commandValue(session.host, 'part_upsert', {
      part: { id: 0, compatibleWith: repair.model, type: 'شاشة', location: '', barcode: '-', ...part },
    });
    await commandValue(session.host, 'good_upsert', {
      good: { id: 0, brand: '', model: '', category: 'ملحقات', status: 'متوفر', date: '2026-01-15', ...good },
    });
    await commandValue(session.host, 'employee_upsert', {
      employee: { id: 0, name: technician, phone: '0770 10 20 30', payType: 'monthly', baseSalary: 40000, bonusPerRepair: 0, commissionPercent: 0, rowVersion: 0 },
    });
    await commandValue(session.host, 'customer_ensure', customer);
    // Motion as the operator's system allows it by default, so that the bell's halo plays; the
    // charts are looked at without their animation (see below).
    ({ page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 }));
    bellStates = await watchBell(page);
  });

  afterAll(async () => {
    await session?.close();
  });

  it('takes in a repair with a deposit, its customer, technician and part chosen from what the page offers', async () => {
    // Before any work: the drawer never opened and no backup, shown without a toast.
    const bell = page.locator('.notif-center');
    await expect.poll(() => bell.locator('.notif-badge').innerText(), { message: 'the bell before the day' }).toBe('2');

    await page.locator('.dash-nav-item', { hasText: s.frameSidebar.repairs }).click();
    await page.getByRole('table', { name: s.repairsTableAria }).waitFor();
    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewRepair }).click();
    const form = page.getByRole('dialog', { name: s.repairsFormAddAria });
    const field = (label: string) => form.getByLabel(label, { exact: false }).first();

    // The shop's customers: a part of the name finds the earlier one, who fills name and phone.
    await form.getByRole('combobox', { name: s.repairsFieldPrevCustomer }).fill(search);
    await page.getByRole('option', { name: new RegExp(customer.name) }).click();
    expect(await field(s.repairsFieldClientName).inputValue()).toBe(customer.name);
    expect(await field(s.repairsFieldPhone).inputValue()).toBe(customer.phone);

    await remembered(field(s.repairsFieldBrand), 'Xiaomi');
    await field(s.repairsFieldModel).fill(repair.model);
    await remembered(field(s.repairsFieldFault), repair.fault);
    await field(s.repairsFieldCostEstimated).fill(String(repair.price));
    await field(s.repairsFieldDeposit).fill(String(repair.deposit));

    // The staff: the technician is one of the choices, beside the empty one.
    // (The select's label also holds its options' texts, so it is found by the label's start.)
    const employee = form.locator('label.field-label', { hasText: new RegExp(`^${s.repairsFieldEmployee}`) }).locator('select');
    await expect
      .poll(() => employee.locator('option').allInnerTexts(), { message: 'the technician among the choices' })
      .toEqual([s.repairsFieldEmployeePlaceholder, technician]);
    await employee.selectOption(technician);

    // The spare parts in stock: a part of the name offers the part, taken into the ticket.
    await form.getByLabel(s.repairsPartsSearchPh).fill('Redmi');
    await form.locator('.rp-parts-matches button', { hasText: part.name }).click();
    await form.getByRole('table', { name: s.repairsPartsTitle }).locator('bdi', { hasText: part.name }).waitFor();

    await form.locator('.rm-footer').getByRole('button', { name: s.repairsFormSaveNew }).click();
    await form.waitFor({ state: 'detached' });
    const row = page.getByRole('table', { name: s.repairsTableAria }).locator('tbody tr', { has: page.locator('bdi', { hasText: customer.name }) });
    await row.getByText(`${s.repairsPaidPrefix} ${formatDzd(repair.deposit)}`).waitFor();
    expect(await row.locator('.rp-parts-cell').innerText()).toBe(`${part.name} x1`);

    // Two new alerts, the waiting repair and its unpaid balance: the bell counts up and says so.
    await rose(4, 2);
    const before = (await bellStates()).slice(0, (await bellStates()).findIndex((state) => state.badge === '4'));
    expect(before.map((state) => state.badge)).toContain('2');
    expect(before.filter((state) => state.toast !== null || state.pulse)).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('sells the good at the counter for cash, and the bell of the dashboard counts the low stock', async () => {
    const pos = await session.browser.newPage({ viewport: { width: 1366, height: 768 } });
    const posErrors: string[] = [];
    pos.on('pageerror', (error) => posErrors.push(error.message));
    await pos.addInitScript((lang) => localStorage.setItem('tolvane-language', lang), language);
    await pos.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
    await pos.locator('.sales-pos').waitFor();
    await scanBarcode(pos, good.barcode);
    await expect.poll(() => pos.locator('.sales-pos-line').count(), { message: 'the cart takes the scanned good' }).toBe(1);
    await pos.locator('.sales-pos-pay-btn').click();
    await pos.getByRole('dialog', { name: s.salesConfirmSaleAria }).waitFor();
    expect(posErrors).toEqual([]);
    await pos.close();
    // The sale, told to the dashboard window, leaves two in stock: one more alert there.
    await rose(5, 1);
    expect(errors).toEqual([]);
  });

  it('writes an invoice, which the bell counts while it waits, and pays it', async () => {
    const invoices = documentsScreen(page, language, 'invoices');
    await invoices.open();
    await invoices.startNew();
    const numero = await invoices.form.locator('.documents-grid input').first().inputValue();
    await fillDocumentForm(invoices, { client: invoiceClient, lines: invoiceLines });
    await invoices.save();
    await rose(6, 1);
    await invoices.row(numero).getByRole('button', { name: s.invoicesAriaEdit }).click();
    await invoices.form.waitFor();
    // The form's status field is labelled in French in every language.
    await invoices.form.getByLabel('Statut').selectOption('payee');
    await invoices.save();
    await expect
      .poll(() => invoices.row(numero).locator('.status-pill').innerText(), { message: 'the invoice listed as paid' })
      .toBe(s.invoicesStPaid);
    await expect.poll(() => page.locator('.notif-center .notif-badge').innerText(), { message: 'the paid invoice no longer counted' }).toBe('5');
    expect(errors).toEqual([]);
  });

  it('records a manual expense in the cash screen', async () => {
    await openSection(page, s.frameSidebar.cash);
    const table = page.getByRole('table', { name: s.cashTableAria });
    await table.waitFor();
    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewCashOp }).click();
    const form = page.getByRole('dialog', { name: s.cashModalAria });
    await form.getByLabel(s.cashFType).selectOption('خروج');
    await form.getByLabel(s.cashFLabel, { exact: false }).fill(expense.label);
    await form.getByLabel(s.cashFAmount, { exact: false }).fill(String(expense.amount));
    await form.getByRole('button', { name: s.cashSubmit }).click();
    await form.waitFor({ state: 'detached' });
    await table.locator('tbody tr', { hasText: expense.label }).waitFor();
    expect(errors).toEqual([]);
  });

  it("shows today's income, expenses and net on the tiles and in the seven-day charts", async () => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openHome();
    await page.locator('.dash-header .header-btn-strategy').click();
    const overview = home().locator('.home-overview');
    const cards = overview.locator('.home-kpi-card');
    const values = () => cards.locator('.home-kpi-value').allInnerTexts();
    await expect
      .poll(values, { message: "the tiles with today's figures" })
      .toEqual([formatDzd(net), formatDzd(expenses), formatDzd(income), formatDzd(receivables), formatDzd(margin)]);
    expect(await cards.locator('.home-kpi-label').allInnerTexts()).toEqual([
      s.homeStatNetLabel,
      s.homeStatExpensesLabel,
      s.homeStatIncomeLabel,
      s.homeKpiReceivablesLabel,
      s.homeKpiNetToEarnLabel,
    ]);
    // Yesterday had nothing: each of today's figures is the first of its kind.
    expect(await cards.locator('.home-kpi-trend').allInnerTexts()).toEqual([
      s.homeStatTrendNetNew,
      s.homeStatTrendExpenseNew,
      s.homeStatTrendIncomeNew,
      s.homeKpiNetToEarnHint,
    ]);

    // The seven days' expenses are today's: the part and the good at cost, and the cash out.
    const breakdown = overview.locator('.home-breakdown');
    expect(await breakdown.locator('.home-breakdown-total').innerText()).toBe(formatDzd(expenses));
    expect(await breakdown.locator('.home-breakdown-amount').allInnerTexts()).toEqual([formatDzd(cogs), formatDzd(0), formatDzd(expense.amount)]);

    // The x axes name the week's days in the language, today at the end of the reading
    // direction: on the right in French, on the left in Arabic.
    const week = [6, 5, 4, 3, 2, 1, 0].map((back) => dayLabel(day(back), language, false));
    const todayLabel = week[6]!;
    const panels = overview.locator('.home-chart-panel');
    expect(await panels.count()).toBe(5);
    const axes = overview.locator('.recharts-xAxis-tick-labels');
    await expect.poll(() => axes.count(), { message: 'the x axes drawn' }).toBe(4);
    for (const axis of await axes.all()) {
      const ticks = await axis.locator('.recharts-cartesian-axis-tick-value').evaluateAll((texts) =>
        texts.map((text) => ({ text: text.textContent ?? '', x: text.getBoundingClientRect().left })).sort((a, b) => a.x - b.x),
      );
      const readingOrder = ticks.map((tick) => tick.text);
      if (language === 'ar') readingOrder.reverse();
      // The axis may leave out some middle days for room, never the first and the last.
      expect(readingOrder[0]).toBe(week[0]);
      expect(readingOrder.at(-1)).toBe(todayLabel);
      expect(week.filter((label) => readingOrder.includes(label))).toEqual(readingOrder);
    }

    // The last slot of the bar charts is today: its tooltip gives the day's figures.
    const tooltipOfLastBar = async (panel: Locator) => {
      const bars = panel.locator('.recharts-bar-rectangle');
      await expect.poll(() => bars.count(), { message: 'the bars drawn' }).toBeGreaterThan(0);
      await bars.last().hover();
      const tooltip = panel.locator('.recharts-tooltip-wrapper');
      await expect.poll(() => tooltip.innerText(), { message: 'the tooltip of the last slot' }).toContain(todayLabel);
      return tooltip.innerText();
    };
    const cashFlow = overview.locator('.home-chart-panel', { has: page.locator('.home-chart-title', { hasText: s.homeCashFlowChartTitle }) });
    const cashFlowTip = await tooltipOfLastBar(cashFlow);
    expect(cashFlowTip).toContain(`${s.homeLegendIncome} : ${formatDzd(income)}`);
    expect(cashFlowTip).toContain(`${s.homeLegendExpenses} : ${formatDzd(expenses)}`);
    // The tooltip's lines read in the page's direction: the series' name first, then its amount.
    const tipLines = await cashFlow.locator('.recharts-tooltip-item').evaluateAll((items) =>
      items.map((item) => {
        const name = item.querySelector('.recharts-tooltip-item-name')!.getBoundingClientRect();
        const value = item.querySelector('.recharts-tooltip-item-value')!.getBoundingClientRect();
        return { direction: getComputedStyle(item).direction, nameFirst: getComputedStyle(item).direction === 'rtl' ? name.left >= value.right : name.right <= value.left };
      }),
    );
    expect(tipLines).toEqual([0, 1].map(() => ({ direction: language === 'ar' ? 'rtl' : 'ltr', nameFirst: true })));
    // So do the legend (income first, each marker before its name and apart from it) and today's two bars
    // (income, the taller one, first).
    const legend = await cashFlow.locator('.recharts-legend-item').evaluateAll((items, rtl) =>
      items
        .map((item) => {
          const marker = item.querySelector('svg')!.getBoundingClientRect();
          const name = item.querySelector('.recharts-legend-item-text')!.getBoundingClientRect();
          return { text: item.textContent, x: item.getBoundingClientRect().left, markerFirst: (rtl ? marker.left - name.right : name.left - marker.right) >= 3 };
        })
        .sort((a, b) => (rtl ? b.x - a.x : a.x - b.x))
        .map(({ text, markerFirst }) => ({ text, markerFirst })),
    language === 'ar');
    expect(legend).toEqual([
      { text: s.homeLegendIncome, markerFirst: true },
      { text: s.homeLegendExpenses, markerFirst: true },
    ]);
    const todayBars = await cashFlow.locator('.recharts-bar-rectangle path').evaluateAll((paths) =>
      paths
        .map((path) => path.getBoundingClientRect())
        .filter((box) => box.height > 0.5)
        .sort((a, b) => b.height - a.height)
        .map((box) => box.left),
    );
    expect(todayBars).toHaveLength(2);
    expect(language === 'ar' ? todayBars[0]! > todayBars[1]! : todayBars[0]! < todayBars[1]!).toBe(true);
    const netBars = overview.locator('.home-charts-bottom .home-chart-panel').last();
    expect(await tooltipOfLastBar(netBars)).toContain(`${s.homeLegendNet} : ${formatDzd(net)}`);
    await page.screenshot({ path: await screenshotPath(`home-overview-${language}`), fullPage: true });

    // The last seven days picked as a period: the back end's period figures, with the week's
    // labels, are today's again, the first of their kind against the week before.
    const filter = overview.getByRole('group', { name: s.homeDateFilterAria });
    await filter.locator('#home-date-from').fill(day(6));
    await filter.locator('#home-date-to').fill(day(0));
    await expect
      .poll(() => cards.locator('.home-kpi-label').allInnerTexts(), { message: "the week's labels" })
      .toEqual([s.homeStatNetLabelWeekly, s.homeStatExpensesLabelWeekly, s.homeStatIncomeLabelWeekly, s.homeKpiReceivablesLabel, s.homeKpiNetToEarnLabel]);
    await expect
      .poll(() => cards.locator('.home-kpi-trend').allInnerTexts(), { message: "the week's figures against the week before" })
      .toEqual([s.homeStatTrendNetNewWeekly, s.homeStatTrendExpenseNewWeekly, s.homeStatTrendIncomeNewWeekly, s.homeKpiNetToEarnHint]);
    expect(await values()).toEqual([formatDzd(net), formatDzd(expenses), formatDzd(income), formatDzd(receivables), formatDzd(margin)]);
    await filter.getByRole('button', { name: s.homeDateReset }).click();
    await expect.poll(() => cards.locator('.home-kpi-label').first().innerText(), { message: "the day's labels again" }).toBe(s.homeStatNetLabel);
    expect(errors).toEqual([]);
  });

  it('lists the repair and the good sold in the strategy report', async () => {
    // Back from the overview to the report, which the home section shows first.
    await page.locator('.dash-header').getByRole('button', { name: s.homeStrategyBack }).click();
    const report = home().locator('.strategy-report-page');
    const best = report.locator('.strategy-section--spot-best');
    await expect.poll(() => best.innerText(), { message: 'the repair that brought the most' }).toContain(customer.name);
    expect(await best.innerText()).toContain(repair.model);
    expect(await best.innerText()).toContain(formatDzd(repair.deposit));
    const products = report.locator('.strategy-table--products tbody tr');
    expect(await products.count()).toBe(1);
    const product = await products.first().locator('td').allInnerTexts();
    expect(product.slice(1)).toEqual([good.productName, '1', formatDzd(good.sellPrice)]);
    expect(await report.locator('.strategy-table--parts tbody tr td').allInnerTexts()).toEqual(['#1', part.name, '1']);
    await page.screenshot({ path: await screenshotPath(`home-strategy-${language}`), fullPage: true });
    expect(errors).toEqual([]);
  });

  it('counts the alerts of the shop on the bell, and an alert leads to its section', async () => {
    const bell = page.locator('.notif-center');
    // The waiting repair, its unpaid balance, the good left low, the drawer never opened, and
    // no backup made yet.
    const expected = [
      alert('repairs_pending', 'repairs', 1),
      alert('repairs_receivables', 'repairs', 0, receivables),
      alert('goods_stock', 'orders', 1),
      cashClosed,
      alert('backup_missing', 'settings', 1),
    ].map(shownAlert);
    await expect.poll(() => bell.locator('.notif-badge').innerText(), { message: 'the bell counts the alerts' }).toBe(String(expected.length));
    // The pulse and the toast of the day's last new alert are over.
    await expect.poll(() => bell.locator('.notif-toast').count(), { message: 'the toast gone' }).toBe(0);
    expect(await bell.locator('.notif-bell-btn--pulse').count()).toBe(0);
    await bell.locator('.notif-bell-btn').click();
    const items = bell.locator('.notif-panel .notif-item');
    const shown = () =>
      items.evaluateAll((buttons) =>
        buttons.map((button) => [button.querySelector('.notif-item-text')?.textContent, button.querySelector('.notif-item-meta')?.textContent]),
      );
    await expect.poll(shown, { message: 'the alerts in the panel' }).toEqual(expected);
    await items.filter({ hasText: shownAlert(cashClosed)[0] }).click();
    await page.getByRole('table', { name: s.cashTableAria }).waitFor();
    await expect.poll(() => page.locator('.dash-header h1').innerText(), { message: 'the cash section shown' }).toBe(s.frameSectionTitle.cash);
    expect(await bell.locator('.notif-panel').count()).toBe(0);
    expect(errors).toEqual([]);
  });

  if (language === 'ar') {
    it('leaves screenshots of the overview, day and night, at 1366 and 800 px, with nothing cut or out of its box', async () => {
      for (const night of [false, true]) {
        // One window a theme, made narrower for the second width.
        const shot = await openDashboard(session, { language, night, admin: true, width: 1366, height: 900 });
        await shot.page.emulateMedia({ reducedMotion: 'reduce' });
        await shot.page.getByRole('button', { name: s.frameSidebar.home, exact: true }).click();
        await shot.page.locator('.dash-header .header-btn-strategy').click();
        const overview = shot.page.locator('.dash-section-panel:not([hidden]) .home-overview');
        for (const width of [1366, 800]) {
          const view = `${night ? 'night' : 'day'} ${width} px`;
          await shot.page.setViewportSize({ width, height: 900 });
          await expect
            .poll(
              () =>
                overview.locator('.home-chart-canvas').evaluateAll((canvases) =>
                  canvases.map((canvas) => Math.abs((canvas.querySelector('.recharts-wrapper > svg.recharts-surface')?.getBoundingClientRect().width ?? 0) - canvas.clientWidth) <= 2),
                ),
              { message: `${view}: each chart drawn to its panel's width` },
            )
            .toEqual([true, true, true, true]);
          await expect
            .poll(() => overview.locator('.home-kpi-value').first().innerText(), { message: `${view}: today's net on the first tile` })
            .toBe(formatDzd(net));
          await expect.poll(() => overview.locator('.recharts-xAxis-tick-labels').count(), { message: `${view}: the x axes drawn` }).toBe(4);
          await shot.page.screenshot({ path: await screenshotPath(`home-overview-ar-${night ? 'night' : 'day'}-${width}`), fullPage: true });
          const faults = await overview.evaluate((root) => {
            const found: string[] = [];
            const inside = (inner: DOMRect, outer: DOMRect) =>
              inner.left >= outer.left - 1 && inner.right <= outer.right + 1 && inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1;
            const name = (element: Element) => `${element.getAttribute('class') ?? element.tagName} "${(element.textContent ?? '').slice(0, 30)}"`;
            const page = document.scrollingElement!;
            if (page.scrollWidth > page.clientWidth) found.push(`the page scrolls sideways (${page.scrollWidth} > ${page.clientWidth})`);
            for (const card of root.querySelectorAll('.home-kpi-card, .home-breakdown-card')) {
              for (const text of card.querySelectorAll('*')) {
                if (text.children.length > 0 || (text.textContent ?? '').trim() === '') continue;
                if (!inside(text.getBoundingClientRect(), card.getBoundingClientRect())) found.push(`${name(text)} leaves its card`);
                if (text.scrollWidth > text.clientWidth + 1 && getComputedStyle(text).display !== 'inline') found.push(`${name(text)} overflows`);
              }
            }
            for (const panel of root.querySelectorAll('.home-chart-panel')) {
              const box = panel.getBoundingClientRect();
              for (const svg of panel.querySelectorAll('.recharts-wrapper > svg.recharts-surface')) {
                const area = svg.getBoundingClientRect();
                if (!inside(area, box)) found.push(`a chart leaves its panel ${name(panel)}`);
                for (const tick of svg.querySelectorAll('.recharts-cartesian-axis-tick-value')) {
                  if (!inside(tick.getBoundingClientRect(), area)) found.push(`the axis label ${name(tick)} is cut`);
                }
                // The amounts' axis stands on the right, the reading start.
                for (const tick of svg.querySelectorAll('.recharts-yAxis-tick-labels .recharts-cartesian-axis-tick-value')) {
                  if (tick.getBoundingClientRect().left < area.left + area.width / 2) found.push(`the amount ${name(tick)} is on the left`);
                }
              }
              for (const title of panel.querySelectorAll('.home-chart-title, .home-chart-sub')) {
                if (!inside(title.getBoundingClientRect(), box)) found.push(`${name(title)} leaves its panel`);
              }
            }
            return found;
          });
          expect(faults, view).toEqual([]);
        }
        expect(shot.errors).toEqual([]);
        await shot.page.close();
      }
    });
  }
});
