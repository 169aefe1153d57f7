// The invoices screen (section sales): the documents screen with the invoice's rules.
import type { ScreenProps } from '../../frame/screenProps';
import { type DocumentsScreenServices, DocumentsScreen } from './DocumentsScreen';
import { invoiceRules } from './documentKinds';

export function InvoicesScreen(props: ScreenProps & { services?: DocumentsScreenServices }) {
  return <DocumentsScreen {...props} rules={invoiceRules} />;
}
