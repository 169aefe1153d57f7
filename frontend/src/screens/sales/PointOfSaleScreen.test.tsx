import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CashRegisterStateDto, SaleRowDto } from '../../commands/records';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings, UiLanguageContext } from '../../i18n';
import { PointOfSaleScreen } from './PointOfSaleScreen';
import { salesHost } from './salesHost';
import { goodRow, partRow } from './salesTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const printed = vi.hoisted(() => [] as string[]);
vi.mock('../../output', async (original) => ({
  ...(await original<typeof import('../../output')>()),
  openPrintWindow: (html: string) => printed.push(html),
  printBrandBlock: async () => '<div class="brand">Shop</div>',
}));

const { argsOf, calledNames, fakeBackend, malformed } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
const drawer: CashRegisterStateDto = {
  openingBalanceDzd: 0,
  isSessionOpen: true,
  sessionOpenedAt: '',
  lastClosedAt: '',
  lastCountedPhysicalDzd: 0,
  lastExpectedDzd: 0,
  lastDifferenceDzd: 0,
  computedNetMovementDzd: 0,
  computedExpectedBalanceDzd: 12500,
  sessionOpeningPhysicalDzd: 0,
  sessionNetSinceOpenDzd: 0,
  sessionTotalInDzd: 0,
  sessionTotalOutDzd: 0,
  sessionOperationCount: 0,
  sessionManualCount: 0,
};

const coque = goodRow(1, { productName: 'Coque iPhone', barcode: '111222', sellPrice: 600, quantity: 2 });
const cable = goodRow(2, { productName: 'Cable USB', barcode: '333444', sellPrice: 400, quantity: 9 });
const ecran = partRow(3, { name: 'Ecran A50', barcode: '-', sellPrice: 3000, quantity: 1 });

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      db_workspace_load: malformed('db_workspace_load', { goods: [coque, cable], parts: [ecran] }),
      cash_register_get: drawer,
      goods_search: [],
      parts_search: [],
      sale_ticket_commit: ({ lines }) => lines.map((line: SaleRowDto, i: number) => ({ ...line, id: 40 + i })),
      customers_simple_list_page: { items: [], totalCount: 0 },
      customers_directory_search: [],
      customer_ensure: { id: 5, name: 'Ali', phone: '0550' },
      sale_ticket_set_customer: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

const onChanged = vi.fn();
const onClose = vi.fn();
const settle = () =>
  act(async () => {
    for (let i = 0; i < 6; i += 1) await Promise.resolve();
  });

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.emit.mockClear();
  onChanged.mockClear();
  printed.length = 0;
  backEnd();
});
afterEach(cleanup);

async function mount() {
  const host = salesHost(onChanged, async () => {});
  render(
    <UiLanguageContext value="fr">
      <PointOfSaleScreen
        strings={fr}
        language="fr"
        dir="ltr"
        formatDzd={formatDzd}
        workspaceVersion={0}
        host={host}
        onClose={onClose}
        now={() => new Date(2026, 11, 17, 9, 30)}
        draw={() => 0.0042}
      />
    </UiLanguageContext>,
  );
  await settle();
}

const searchField = () => screen.getByPlaceholderText(fr.salesScanPlaceholder);
async function enterCode(code: string) {
  fireEvent.change(searchField(), { target: { value: code } });
  fireEvent.keyDown(searchField(), { key: 'Enter' });
  await settle();
}
const cartItems = () => [...document.querySelectorAll('.sales-pos-line')].map((li) => `${li.querySelector('.sales-pos-line-item')?.textContent} x${li.querySelector('.sales-pos-line-count')?.textContent}`);
const flash = () => document.querySelector('.sales-pos-scan-message');
const pay = async () => {
  fireEvent.click(document.querySelector('.sales-pos-pay-btn')!);
  await settle();
};
const amountField = () => screen.getByLabelText(/Montant recu|Montant verse/);
const committed = () => argsOf(bridge.invoke, 'sale_ticket_commit');

describe('point of sale', () => {
  it('adds the codes typed or scanned, newest on top, and refuses past the stock', async () => {
    await mount();
    await enterCode('111222');
    await enterCode('pt-3');
    expect(cartItems()).toEqual(['Ecran A50 x1', 'Coque iPhone x1']);
    expect(flash()?.getAttribute('role')).toBe('status');
    await enterCode('pt-3');
    expect(flash()?.textContent).toBe('Quantite insuffisante');
    expect(flash()?.getAttribute('role')).toBe('alert');
    await enterCode('999');
    expect(flash()?.textContent).toBe('Article introuvable dans le stock');
    expect(cartItems()).toEqual(['Ecran A50 x1', 'Coque iPhone x1']);
    const [line] = [...document.querySelectorAll<HTMLElement>('.sales-pos-line')].filter((li) => li.textContent?.includes('Coque'));
    fireEvent.click(within(line!).getByRole('button', { name: fr.salesCartIncrease }));
    fireEvent.click(within(line!).getByRole('button', { name: fr.salesCartIncrease }));
    expect(cartItems()).toEqual(['Ecran A50 x1', 'Coque iPhone x2']);
  });

  it('finds a code the catalogue lacks by the stock searches', async () => {
    backEnd({ goods_search: ({ query }) => (query === '555' ? [goodRow(8, { productName: 'Chargeur', barcode: '555' })] : []) });
    await mount();
    await enterCode('555');
    expect(cartItems()).toEqual(['Chargeur x1']);
    expect(argsOf(bridge.invoke, 'goods_search').at(-1)).toEqual({ query: '555', limit: 200 });
  });

  it('keeps both goods of two scans whose stock searches answer together', async () => {
    let answer: () => void = () => {};
    const held = new Promise<void>((resolve) => {
      answer = resolve;
    });
    backEnd({
      goods_search: async ({ query }) => {
        await held;
        return [goodRow(Number(query.slice(-1)), { productName: `Item ${query}`, barcode: query })];
      },
    });
    await mount();
    await enterCode('7771');
    await enterCode('7772');
    answer();
    await settle();
    expect(cartItems().sort()).toEqual(['Item 7771 x1', 'Item 7772 x1']);
  });

  it('shows the search results of a typed code that names several goods, and says none was added', async () => {
    backEnd({ goods_search: [goodRow(8, { productName: 'Verre 9H', barcode: '71' }), goodRow(9, { productName: 'Verre mat', barcode: '72' })] });
    await mount();
    await enterCode('verre');
    expect(cartItems()).toEqual([]);
    expect(flash()?.textContent).toBe('Article introuvable dans le stock');
    expect([...document.querySelectorAll('.sales-pos-card-label')].map((label) => label.textContent)).toEqual(['Verre 9H', 'Verre mat']);
    // Typed again, the code now names the grid's two cards: nothing is added and nothing said.
    await enterCode('verre');
    expect(cartItems()).toEqual([]);
  });

  it('searches the stock 180 ms after the last key, and shows what it found in the grid', async () => {
    backEnd({ goods_search: ({ query }) => (query === 'verre' ? [goodRow(8, { productName: 'Verre 9H', barcode: '71' })] : []) });
    await mount();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      for (const text of ['v', 've', 'verre']) fireEvent.change(searchField(), { target: { value: text } });
      await act(async () => vi.advanceTimersByTime(179));
      expect(argsOf(bridge.invoke, 'goods_search')).toEqual([]);
      await act(async () => vi.advanceTimersByTime(1));
      await settle();
      expect(argsOf(bridge.invoke, 'goods_search')).toEqual([{ query: 'verre', limit: 200 }]);
      expect(argsOf(bridge.invoke, 'parts_search')).toEqual([{ query: 'verre', limit: 200 }]);
      expect([...document.querySelectorAll('.sales-pos-card-label')].map((label) => label.textContent)).toEqual(['Verre 9H']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('sells for cash with a discount: pro-rated lines, the ticket number, the confirmation and the news', async () => {
    await mount();
    await enterCode('111222');
    await enterCode('333444');
    fireEvent.change(screen.getByLabelText(fr.salesPosDiscountPercentLabel), { target: { value: '10' } });
    expect(screen.getByTestId('pos-total').textContent).toBe(formatDzd(900).replace(/^DZD\s*/, ''));
    await pay();
    expect(committed()).toHaveLength(1);
    expect(committed()[0]!.lines.map((l) => [l.item, l.quantity, l.unitPrice, l.total, l.sourceKind, l.sourceId, l.date, l.isCredit, l.finalizePosDebt])).toEqual([
      ['Cable USB', 1, 360, 360, 'good', 2, '2026-12-17', false, false],
      ['Coque iPhone', 1, 540, 540, 'good', 1, '2026-12-17', false, false],
    ]);
    const confirm = within(screen.getByRole('dialog', { name: fr.salesConfirmSaleAria }));
    expect(confirm.getByText(/^Ticket TK-20261217-0041 - /)).toBeTruthy();
    expect(flash()?.textContent).toBe('Vente enregistree et imprimee');
    expect(onChanged).toHaveBeenCalledTimes(1);
    expect(bridge.emit.mock.calls).toContainEqual(['workspace-sales-changed', {}]);
    fireEvent.click(confirm.getByRole('button', { name: fr.salesConfirmPrintLabel }));
    await vi.waitFor(() => expect(printed).toHaveLength(1));
    expect(printed[0]).toContain('Remise (10%)');
    // Closing keeps the cart; a new sale empties it.
    fireEvent.click(confirm.getByRole('button', { name: fr.salesCloseAria }));
    await settle();
    expect(cartItems()).toHaveLength(2);
  });

  it.each([
    ['900 received for 1000 commits nothing', '900', 0],
    ['an empty field commits at the exact amount', '', 1],
    ['1500,5 received commits', '1500,5', 1],
  ])('in cash, %s', async (_, received, tickets) => {
    await mount();
    await enterCode('111222');
    await enterCode('333444');
    fireEvent.change(amountField(), { target: { value: received } });
    await pay();
    expect(committed()).toHaveLength(tickets);
    if (tickets === 0) expect(flash()?.textContent).toBe('Montant recu insuffisant');
  });

  it('sells on credit with a down payment: the last line closes the debt', async () => {
    await mount();
    await enterCode('111222');
    await enterCode('333444');
    fireEvent.click(screen.getByRole('button', { name: fr.salesPosCredit }));
    fireEvent.change(amountField(), { target: { value: '300' } });
    await pay();
    const lines = committed()[0]!.lines;
    expect(lines.map((l) => [l.isCredit, l.finalizePosDebt, l.posDebtAmount, l.posDebtPaidAmount, l.posDebtDescription])).toEqual([
      [true, false, 0, 0, ''],
      [true, true, 700, 300, 'POS TK-20261217-0041 — Cable USB x1 | Coque iPhone x1'],
    ]);
    expect(flash()?.textContent).toBe('Vente et dette enregistrees');
    const confirm = within(screen.getByRole('dialog'));
    expect(confirm.getByText(fr.salesConfirmDebtTagLabel)).toBeTruthy();
    expect(confirm.getByText(fr.salesConfirmTotalDebtLabel).nextElementSibling?.textContent).toBe(formatDzd(700));
  });

  it('shows the refusal as received and keeps the cart', async () => {
    backEnd({ sale_ticket_commit: { reject: 'Stock insuffisant pour Coque iPhone' } });
    await mount();
    await enterCode('111222');
    await pay();
    expect(flash()?.textContent).toBe('Stock insuffisant pour Coque iPhone');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(cartItems()).toEqual(['Coque iPhone x1']);
  });

  it.each([
    ['a name and a phone records the customer', 'Ali', '0550', ['customer_ensure', 'sale_ticket_set_customer']],
    ['a name without a phone records nobody', 'Ali', '', []],
  ])('closing the confirmation with %s', async (_, name, phone, sent) => {
    await mount();
    await enterCode('111222');
    await pay();
    const confirm = within(screen.getByRole('dialog'));
    fireEvent.change(confirm.getByLabelText(fr.salesDebtCustomerNameLabel), { target: { value: name } });
    fireEvent.change(confirm.getByLabelText(fr.salesDebtCustomerPhoneLabel), { target: { value: phone } });
    fireEvent.click(confirm.getByRole('button', { name: fr.salesConfirmNewSaleLabel }));
    await settle();
    expect(calledNames(bridge.invoke).filter((n) => n === 'customer_ensure' || n === 'sale_ticket_set_customer')).toEqual(sent);
    if (sent.length > 0) expect(argsOf(bridge.invoke, 'sale_ticket_set_customer')).toEqual([{ saleIds: [40], customerName: 'Ali', customerPhone: '0550' }]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(cartItems()).toEqual([]);
  });

  it('fills the customer from the shop’s customers, the first 40 when nothing is typed', async () => {
    backEnd({ customers_simple_list_page: { items: [{ id: 5, name: ' Ali ', phone: ' 0550 ' }], totalCount: 1 } });
    await mount();
    await enterCode('111222');
    await pay();
    const confirm = within(screen.getByRole('dialog'));
    fireEvent.focus(confirm.getByPlaceholderText(fr.salesDebtCustomerSearchPlaceholder));
    const option = await vi.waitFor(() => screen.getByRole('option'));
    expect(argsOf(bridge.invoke, 'customers_simple_list_page')).toEqual([{ filters: { search: '' }, page: 1, pageSize: 40 }]);
    fireEvent.click(within(option).getByRole('button'));
    expect((confirm.getByLabelText(fr.salesDebtCustomerNameLabel) as HTMLInputElement).value).toBe('Ali');
    expect((confirm.getByLabelText(fr.salesDebtCustomerPhoneLabel) as HTMLInputElement).value).toBe('0550');
    fireEvent.click(confirm.getByRole('button', { name: fr.salesCloseAria }));
    await settle();
    expect(argsOf(bridge.invoke, 'customer_ensure')).toEqual([{ name: 'Ali', phone: '0550' }]);
  });

  it('shows the drawer balance, and hides it when the drawer cannot be read', async () => {
    await mount();
    expect(screen.getByText(fr.salesPosCashRegisterBalance).nextElementSibling?.textContent).toBe(formatDzd(12500));
    cleanup();
    backEnd({ cash_register_get: { reject: 'Command cash_register_get not found' } });
    await mount();
    expect(screen.queryByText(fr.salesPosCashRegisterBalance)).toBeNull();
  });

  it('the close button hands over to the window', async () => {
    await mount();
    fireEvent.click(screen.getByRole('button', { name: fr.salesCloseWindow }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
