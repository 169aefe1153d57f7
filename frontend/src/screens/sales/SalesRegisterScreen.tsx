// The sales register section: joins the list's state (useSalesRegister) to its view and the
// delete question. A deletion goes through the sales host, which tells the other windows.
import { useMemo } from 'react';
import { ConfirmModal } from '../../components';
import type { ListScreenServices } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n/fillTemplate';
import { deletedArticle } from './register';
import { RegisterView } from './RegisterView';
import { salesHost } from './salesHost';
import { useSalesRegister } from './useSalesRegister';
import './sales.css';

export function SalesRegisterScreen(props: ScreenProps & { services?: ListScreenServices }) {
  const { strings, dir, formatDzd, readOnly, onWorkspaceRefresh } = props;
  const host = useMemo(() => salesHost(() => {}, onWorkspaceRefresh), [onWorkspaceRefresh]);
  const register = useSalesRegister({
    strings,
    pageActive: props.pageActive,
    workspaceVersion: props.workspaceVersion,
    exportTriggerToken: props.exportTriggerToken,
    persistDelete: host.persistDelete,
    ...(props.services !== undefined ? { services: props.services } : {}),
  });
  const { list } = register;
  const deleting = register.deleting;
  return (
    <>
      <RegisterView
        strings={strings}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        filters={register.filters}
        onFilter={register.setFilter}
        items={list.items}
        page={list.page}
        pageCount={list.pageCount}
        totalCount={list.totalCount}
        onPage={list.setPage}
        onDelete={register.askDelete}
        error={register.deleteError}
      />
      <ConfirmModal
        open={deleting !== null}
        title={strings.salesDeleteTitle}
        message={
          deleting === null
            ? ''
            : fillTemplate(strings.salesDeleteMessage, {
                item: deletedArticle(deleting, list.items, props.workspace.sales),
                id: String(deleting),
              })
        }
        confirmLabel={strings.salesDeleteConfirm}
        cancelLabel={strings.salesCancel}
        onConfirm={() => void register.confirmDelete()}
        onClose={register.cancelDelete}
      />
    </>
  );
}
