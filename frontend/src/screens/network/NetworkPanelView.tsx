// The settings network panel as drawn: props in, markup out, no calls.
import { Copy, KeyRound, Network, RefreshCw, Server, Wifi } from 'lucide-react';
import { Field } from '../../components';
import { NumberField } from '../../format/NumberField';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { networkSetupTexts } from '../../start/networkSetupTexts';
import { panelFixedTexts as fixed, STATION_COUNT_MAX, tokenGroups } from './networkPanel';
import type { NetworkPanelState } from './useNetworkPanel';

export interface NetworkPanelViewProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  panel: NetworkPanelState;
}

export function NetworkPanelView({ strings, textDir, panel }: NetworkPanelViewProps) {
  const { form, loaded, busy, health } = panel;
  const client = form.mode === 'client';
  return (
    <article className="network-panel" dir={textDir} aria-label={strings.networkTitle}>
      <header className="network-panel-head">
        <span className="settings-row-icon">
          <Network size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <div className="settings-row-text">
          <h3>{strings.networkTitle}</h3>
          <p>{strings.networkStationsLine(panel.limit)}</p>
        </div>
        <button type="button" className="secondary-btn" disabled={busy} onClick={panel.refresh}>
          <RefreshCw size={14} aria-hidden="true" />
          {strings.networkRefresh}
        </button>
      </header>

      {loaded?.configured === true && (
        <p className="network-panel-status">
          {strings.networkConfigured} — {loaded.mode === 'client' ? fixed.modeClient : fixed.modeServer}
        </p>
      )}

      <div className="network-panel-modes" role="group" aria-label={strings.networkTitle}>
        <button
          type="button"
          className={client ? 'network-mode' : 'network-mode network-mode--active'}
          aria-pressed={!client}
          onClick={() => panel.setMode('server')}
        >
          <Server size={16} aria-hidden="true" />
          {strings.networkServer}
        </button>
        <button
          type="button"
          className={client ? 'network-mode network-mode--active' : 'network-mode'}
          aria-pressed={client}
          onClick={() => panel.setMode('client')}
        >
          <Wifi size={16} aria-hidden="true" />
          {strings.networkClient}
        </button>
      </div>

      {!client && panel.localIp !== null && (
        <p className="network-panel-address">
          {fixed.localIp}{' '}
          <bdi dir="ltr">
            {panel.localIp}:{form.port}
          </bdi>
        </p>
      )}

      <div className="network-panel-fields">
        {client && (
          <Field label={strings.networkServerIp}>
            <input
              type="text"
              dir="ltr"
              value={form.serverHost}
              placeholder={fixed.serverIpPlaceholder}
              onChange={(event) => panel.setServerHost(event.target.value)}
            />
          </Field>
        )}
        <Field label={strings.networkPostNumber}>
          <NumberField
            min={1}
            max={panel.limit}
            value={form.postNumber}
            onChange={(event) => panel.setPostNumberText(event.target.value)}
          />
        </Field>
        <Field label={strings.networkPostLabel}>
          <input
            type="text"
            dir="auto"
            value={form.postLabel}
            placeholder={strings.networkPostLabel}
            onChange={(event) => panel.setPostLabel(event.target.value)}
          />
        </Field>
        {panel.editsCount && (
          <>
            <Field label={strings.networkStationCount}>
              <NumberField
                min={1}
                max={STATION_COUNT_MAX}
                value={form.stationCount}
                onChange={(event) => panel.setStationCountText(event.target.value)}
              />
            </Field>
            <Field label={strings.networkShopName}>
              <input
                type="text"
                dir="auto"
                value={form.shopName}
                onChange={(event) => panel.setShopName(event.target.value)}
              />
            </Field>
          </>
        )}
        {client && (
          <Field label={strings.networkTokenInput} hint={strings.networkTokenInputHint} className="network-panel-wide">
            <input
              type="text"
              dir="ltr"
              className="network-token-input"
              autoComplete="off"
              spellCheck={false}
              value={form.sharedToken}
              placeholder={networkSetupTexts.sharedTokenPlaceholder}
              onChange={(event) => panel.setSharedToken(event.target.value)}
            />
          </Field>
        )}
      </div>

      {client && health !== null && (
        <dl className="network-panel-announced">
          <div>
            <dt>{strings.networkStationCount}</dt>
            <dd>{health.postCount}</dd>
          </div>
          <div>
            <dt>{strings.networkShopName}</dt>
            <dd>
              <bdi>{health.shopName ?? '—'}</bdi>
            </dd>
          </div>
        </dl>
      )}

      {panel.showsToken && panel.token !== undefined && (
        <section className="network-token" aria-label={strings.networkTokenTitle}>
          <h4>
            <KeyRound size={14} aria-hidden="true" /> {strings.networkTokenTitle}
          </h4>
          {panel.token === null ? (
            <p className="network-token-none">{strings.networkTokenNone}</p>
          ) : (
            <>
              <p className="network-token-hint">{strings.networkTokenHint}</p>
              <div className="network-token-row">
                <code className="network-token-value" dir="ltr" data-testid="network-token">
                  {tokenGroups(panel.token).map((group, index) => (
                    <span key={index}>{group}</span>
                  ))}
                </code>
                <button type="button" className="secondary-btn" onClick={panel.copyToken}>
                  <Copy size={14} aria-hidden="true" />
                  {strings.networkTokenCopy}
                </button>
              </div>
            </>
          )}
          <button type="button" className="secondary-btn network-token-new" disabled={busy} onClick={panel.askNewToken}>
            {strings.networkTokenNew}
          </button>
        </section>
      )}

      {panel.error !== '' && (
        <p className="network-panel-error" role="alert" dir="auto">
          {panel.error}
        </p>
      )}
      {panel.success !== '' && (
        <p className="network-panel-success" role="status" dir="auto">
          {panel.success}
        </p>
      )}

      <div className="network-panel-actions">
        {client && (
          <button type="button" className="secondary-btn" disabled={busy} onClick={panel.test}>
            {strings.networkTest}
          </button>
        )}
        <button type="button" className="primary-btn" disabled={busy} onClick={panel.save}>
          {strings.networkSave}
        </button>
      </div>
    </article>
  );
}
