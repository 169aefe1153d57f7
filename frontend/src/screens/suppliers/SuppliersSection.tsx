// The suppliers section: the supplier list, or while a supplier is selected his month view in
// its place until its back action. Another screen may ask for one supplier's month; leaving
// the section drops the selection. While the month view shows, the header offers no new
// supplier and its export writes the month view.
import { useEffect, useState } from 'react';
import type { ScreenProps } from '../../frame/screenProps';
import { SupplierDetailPage } from './SupplierDetailPage';
import { SuppliersScreen } from './SuppliersScreen';
import type { SuppliersScreenServices } from './useSuppliersScreen';
import '../../components/listScreen/listScreen.css';
import './suppliers.css';

export function SuppliersSection(props: ScreenProps & { services?: SuppliersScreenServices }) {
  const { intent, onIntentTaken, onScreenActions, pageActive } = props;
  const [selected, setSelected] = useState<number | null>(null);

  useEffect(() => {
    if (intent === null || intent.target !== 'suppliers' || intent.kind !== 'showSupplier') return;
    onIntentTaken(intent);
    setSelected(intent.supplierId);
    // The intent is taken once; the callbacks of the frame are stable.
  }, [intent]);

  useEffect(() => {
    if (!pageActive) setSelected(null);
  }, [pageActive]);

  useEffect(() => {
    onScreenActions({ creationOffered: selected === null, ownExport: false });
  }, [selected, onScreenActions]);

  if (selected !== null) {
    return (
      <SupplierDetailPage
        supplierId={selected}
        strings={props.strings}
        language={props.language}
        dir={props.dir}
        workspaceVersion={props.workspaceVersion}
        formatDzd={props.formatDzd}
        exportTriggerToken={props.exportTriggerToken}
        onBack={() => setSelected(null)}
        services={props.services}
      />
    );
  }
  return <SuppliersScreen {...props} onOpenSupplierDetail={setSelected} />;
}
