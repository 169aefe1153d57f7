// The point of sale (the point-of-sale window's page): joins the state hook to the views.
import { InfoModal } from '../../components';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import { ConfirmSaleDialog } from './ConfirmSaleDialog';
import { PosView } from './PosView';
import { printReceipt } from './printReceipt';
import type { SalesHost } from './salesHost';
import { usePointOfSale } from './usePointOfSale';
import './sales.css';

export interface PointOfSaleScreenProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  workspaceVersion: number;
  pageActive?: boolean;
  host: SalesHost;
  onClose: () => void;
  now?: () => Date;
  draw?: () => number;
}

export function PointOfSaleScreen(props: PointOfSaleScreenProps) {
  const { strings, language, dir, formatDzd, host } = props;
  const pos = usePointOfSale({
    strings,
    workspaceVersion: props.workspaceVersion,
    pageActive: props.pageActive ?? true,
    persistTicket: host.persistTicket,
    salesChanged: host.salesChanged,
    ...(props.now !== undefined ? { now: props.now } : {}),
    ...(props.draw !== undefined ? { draw: props.draw } : {}),
  });
  const summary = pos.summary;
  return (
    <>
      <PosView pos={pos} strings={strings} dir={dir} formatDzd={formatDzd} onClose={props.onClose} />
      {summary !== null ? (
        <ConfirmSaleDialog
          summary={summary}
          strings={strings}
          dir={dir}
          formatDzd={formatDzd}
          customerName={pos.customerName}
          customerPhone={pos.customerPhone}
          onCustomerName={pos.setCustomerName}
          onCustomerPhone={pos.setCustomerPhone}
          searchCustomers={pos.searchCustomers}
          onPrint={() => void printReceipt(summary, strings, language, dir, formatDzd).catch(() => {})}
          onNewSale={() => void pos.closeConfirmation(true)}
          onClose={() => void pos.closeConfirmation(false)}
        />
      ) : null}
      <InfoModal {...pos.requiredAlert.validationAlertProps} />
    </>
  );
}
