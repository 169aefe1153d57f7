// The home section in the real dashboard against the real back end, in French and by clicks:
// a repair taken in with a deposit (its customer, technician and spare part chosen from what
// the repairs page offers), a good sold at the counter, an invoice paid and a manual expense
// typed in the cash screen; then the home tiles and charts show today's income, expenses and
// net worked out by hand here, the bell counts the alerts this shop must show and leads to the
// cash drawer, and the strategy report lists the repair and the good sold.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { documentTotals } from '../../../frontend/src/output/document';
import { asDocumentLines, documentsScreen, fillDocumentForm, openSection, type TypedLine } from './documents';
import { openDashboard, scanBarcode, screenshotPath, type Session, startSession, stored } from './harness';

const s = dashboardStrings.fr;

const customer = { name: 'Nadia Ferhat', phone: '0550 44 55 66' };
const technician = 'Karim Haddad';
const part = { name: 'Ecran Redmi Note 12', buyPrice: 2500, sellPrice: 4000, quantity: 3 };
const good = { productName: 'Coque Galaxy A15', barcode: '6130000000707', sellPrice: 1500, buyPrice: 700, quantity: 5 };
const repair = { model: 'Redmi Note 12', fault: 'Ecran casse', price: 8000, deposit: 3000 };
const invoiceClient = 'Societe Amrani';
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

let session: Session;
let page: Page;
let errors: string[];

beforeAll(async () => {
  session = await startSession();
  // The stock, the technician and an earlier customer, stored before the dashboard that the
  // cases drive is opened, so that its first load holds them.
  const seed = await openDashboard(session, { language: 'fr', night: false, admin: true });
  await stored(seed.page, 'part_upsert', {
    part: { id: 0, compatibleWith: repair.model, type: 'شاشة', location: '', barcode: '-', ...part },
  });
  await stored(seed.page, 'good_upsert', {
    good: { id: 0, brand: '', model: '', category: 'ملحقات', status: 'متوفر', date: '2026-01-15', ...good },
  });
  await stored(seed.page, 'employee_upsert', {
    employee: { id: 0, name: technician, phone: '0770 10 20 30', payType: 'monthly', baseSalary: 40000, bonusPerRepair: 0, commissionPercent: 0, rowVersion: 0 },
  });
  await stored(seed.page, 'customer_ensure', customer);
  await seed.page.close();
  ({ page, errors } = await openDashboard(session, { language: 'fr', night: false, admin: true, width: 1366, height: 900 }));
  await page.emulateMedia({ reducedMotion: 'reduce' });
});

afterAll(async () => {
  await session?.close();
});

/** A field with remembered entries takes a typed text once it is chosen from its list (Enter). */
async function remembered(combobox: Locator, text: string) {
  await combobox.fill(text);
  await combobox.press('Enter');
  await expect.poll(() => combobox.inputValue(), { message: `the field holds ${text}` }).toBe(text);
}

const home = () => page.locator('.dash-section-panel:not([hidden])');
const openHome = () => page.getByRole('button', { name: s.frameSidebar.home, exact: true }).click();

describe('the home section after a day of work', () => {
  it('takes in a repair with a deposit, its customer, technician and part chosen from what the page offers', async () => {
    await page.locator('.dash-nav-item', { hasText: s.frameSidebar.repairs }).click();
    await page.getByRole('table', { name: s.repairsTableAria }).waitFor();
    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewRepair }).click();
    const form = page.getByRole('dialog', { name: s.repairsFormAddAria });
    const field = (label: string) => form.getByLabel(label, { exact: false }).first();

    // The shop's customers: a part of the name finds the earlier one, who fills name and phone.
    await form.getByRole('combobox', { name: s.repairsFieldPrevCustomer }).fill('Nadia');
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
    expect(errors).toEqual([]);
  });

  it('sells the good at the counter for cash', async () => {
    const pos = await session.browser.newPage({ viewport: { width: 1366, height: 768 } });
    const posErrors: string[] = [];
    pos.on('pageerror', (error) => posErrors.push(error.message));
    await pos.addInitScript(() => localStorage.setItem('tolvane-language', 'fr'));
    await pos.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
    await pos.locator('.sales-pos').waitFor();
    await scanBarcode(pos, good.barcode);
    await expect.poll(() => pos.locator('.sales-pos-line').count(), { message: 'the cart takes the scanned good' }).toBe(1);
    await pos.locator('.sales-pos-pay-btn').click();
    await pos.getByRole('dialog', { name: s.salesConfirmSaleAria }).waitFor();
    expect(posErrors).toEqual([]);
    await pos.close();
  });

  it('writes an invoice and pays it', async () => {
    const invoices = documentsScreen(page, 'fr', 'invoices');
    await invoices.open();
    await invoices.startNew();
    const numero = await invoices.form.locator('.documents-grid input').first().inputValue();
    await fillDocumentForm(invoices, { client: invoiceClient, lines: invoiceLines });
    await invoices.save();
    await invoices.row(numero).getByRole('button', { name: s.invoicesAriaEdit }).click();
    await invoices.form.waitFor();
    await invoices.form.getByLabel('Statut').selectOption('payee');
    await invoices.save();
    await expect
      .poll(() => invoices.row(numero).locator('.status-pill').innerText(), { message: 'the invoice listed as paid' })
      .toBe(s.invoicesStPaid);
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

  it("shows today's income, expenses and net on the tiles and in the seven-day charts' last slot", async () => {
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

    // The last slot of the bar charts is today: its tooltip gives the day's figures.
    const todayLabel = new Intl.DateTimeFormat('fr-FR', { weekday: 'short' }).format(new Date());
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
    const netBars = overview.locator('.home-charts-bottom .home-chart-panel').last();
    expect(await tooltipOfLastBar(netBars)).toContain(`${s.homeLegendNet} : ${formatDzd(net)}`);
    await page.screenshot({ path: await screenshotPath('home-overview-fr'), fullPage: true });

    // The last seven days picked as a period: the back end's period figures, with the week's
    // labels, are today's again, the first of their kind against the week before.
    const day = (back: number) => {
      const date = new Date();
      date.setDate(date.getDate() - back);
      return date.toLocaleDateString('sv-SE');
    };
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
    await page.screenshot({ path: await screenshotPath('home-strategy-fr'), fullPage: true });
    expect(errors).toEqual([]);
  });

  it('counts the alerts of the shop on the bell, and an alert leads to its section', async () => {
    const bell = page.locator('.notif-center');
    // A waiting repair, its unpaid balance, the drawer never opened, and no backup made yet.
    const expected = [
      ['1 réparation en attente', 'Réparations'],
      [`Créances réparations : ${receivables.toLocaleString('fr-FR')} DZD`, 'Réparations'],
      ['Session caisse fermée — ouvrir la caisse', 'Caisse'],
      ['Aucune sauvegarde de la base', 'Paramètres'],
    ];
    await expect.poll(() => bell.locator('.notif-badge').innerText(), { message: 'the bell counts the alerts' }).toBe(String(expected.length));
    await bell.locator('.notif-bell-btn').click();
    const items = bell.locator('.notif-panel .notif-item');
    const shown = () =>
      items.evaluateAll((buttons) =>
        buttons.map((button) => [button.querySelector('.notif-item-text')?.textContent, button.querySelector('.notif-item-meta')?.textContent]),
      );
    await expect.poll(shown, { message: 'the alerts in the panel' }).toEqual(expected);
    await items.filter({ hasText: 'Session caisse fermée' }).click();
    await page.getByRole('table', { name: s.cashTableAria }).waitFor();
    await expect.poll(() => page.locator('.dash-header h1').innerText(), { message: 'the cash section shown' }).toBe(s.frameSectionTitle.cash);
    expect(await bell.locator('.notif-panel').count()).toBe(0);
    expect(errors).toEqual([]);
  });
});
