// The proformas screen (section proforma): the documents screen with the proforma's rules. No
// invoice is ever handed to it to print.
import type { ScreenProps } from '../../frame/screenProps';
import { type DocumentsScreenServices, DocumentsScreen } from './DocumentsScreen';
import { proformaRules } from './documentKinds';

export function ProformasScreen(props: ScreenProps & { services?: DocumentsScreenServices }) {
  return <DocumentsScreen {...props} printAfterConvertFacture={null} printAfterConvertToken={0} rules={proformaRules} />;
}
