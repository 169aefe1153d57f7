// The spare-parts screen of the parts section: the container that joins the screen's state
// (usePartsScreen) to its views (the list, the form, the delete confirmation).
import type { ScreenProps } from '../../frame/screenProps';
import { ListScreenDialogs } from '../../components/listScreen';
import { partsStockKpis } from '../stock/stockKpis';
import { stockPageProps } from '../stock/useStockScreen';
import { PartFormDialog } from './PartFormDialog';
import { PartsView } from './PartsView';
import { type PartsScreenServices, usePartsScreen } from './usePartsScreen';

export function PartsScreen(props: ScreenProps & { services?: PartsScreenServices }) {
  const { strings, dir, readOnly, workspace } = props;
  const parts = usePartsScreen(props, props.services);
  const kpis = partsStockKpis(workspace.rollups);
  return (
    <>
      <PartsView {...stockPageProps(parts, props)} formatDzd={props.formatDzd} kpis={kpis} filters={parts.filters} onFilter={parts.setFilter} />
      {parts.form !== null && !readOnly ? (
        <PartFormDialog
          strings={strings}
          dir={dir}
          form={parts.form}
          error={parts.formError}
          saving={parts.submitting}
          onChange={parts.setForm}
          onCancel={parts.closeForm}
          onSave={() => parts.form !== null && parts.save(parts.form)}
        />
      ) : null}
      <ListScreenDialogs
        strings={strings}
        state={parts}
        deleteTitle={strings.partsDeleteTitle}
        deleteMessage={strings.partsDeleteMessage}
        deleteConfirm={strings.partsDeleteConfirm}
        cancel={strings.partsCancel}
        nameOf={(part) => part.name}
      />
    </>
  );
}
