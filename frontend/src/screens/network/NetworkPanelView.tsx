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
    <article className="network-panel" dir={textDir} aria-label={strings.settingsNetworkTitle}>
      <header className="network-panel-head">
        <span className="settings-row-icon">
          <Network size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <div className="settings-row-text">
          <h3>{strings.settingsNetworkTitle}</h3>
          <p>{strings.settingsNetworkStationsLine(panel.limit)}</p>
        </div>
        <button type="button" className="secondary-btn" disabled={busy} onClick={panel.refresh}>
          <RefreshCw size={14} aria-hidden="true" />
          {strings.settingsNetworkRefresh}
        </button>
      </header>

      {loaded?.configured === true && (
        <p className="network-panel-status">
          {strings.settingsNetworkConfigured} — {loaded.mode === 'client' ? fixed.modeClient : fixed.modeServer}
        </p>
      )}

      <div className="network-panel-modes" role="group" aria-label={strings.settingsNetworkTitle}>
        <button
          type="button"
          className={client ? 'network-mode' : 'network-mode network-mode--active'}
          aria-pressed={!client}
          onClick={() => panel.setMode('server')}
        >
          <Server size={16} aria-hidden="true" />
          {strings.settingsNetworkServer}
        </button>
        <button
          type="button"
          className={client ? 'network-mode network-mode--active' : 'network-mode'}
          aria-pressed={client}
          onClick={() => panel.setMode('client')}
        >
          <Wifi size={16} aria-hidden="true" />
          {strings.settingsNetworkClient}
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
          <Field label={strings.settingsNetworkServerIp}>
            <input
              type="text"
              dir="ltr"
              value={form.serverHost}
              placeholder={fixed.serverIpPlaceholder}
              onChange={(event) => panel.setServerHost(event.target.value)}
            />
          </Field>
        )}
        <Field label={strings.settingsNetworkPostNumber}>
          <NumberField
            min={1}
            max={panel.limit}
            value={form.postNumber}
            onChange={(event) => panel.setPostNumberText(event.target.value)}
          />
        </Field>
        <Field label={strings.settingsNetworkPostLabel}>
          <input
            type="text"
            dir="auto"
            value={form.postLabel}
            placeholder={strings.settingsNetworkPostLabel}
            onChange={(event) => panel.setPostLabel(event.target.value)}
          />
        </Field>
        {panel.editsCount && (
          <>
            <Field label={strings.settingsNetworkStationCount}>
              <NumberField
                min={1}
                max={STATION_COUNT_MAX}
                value={form.stationCount}
                onChange={(event) => panel.setStationCountText(event.target.value)}
              />
            </Field>
            <Field label={strings.settingsNetworkShopName}>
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
          <Field label={strings.settingsNetworkTokenInput} hint={strings.settingsNetworkTokenInputHint} className="network-panel-wide">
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
            <dt>{strings.settingsNetworkStationCount}</dt>
            <dd>{health.postCount}</dd>
          </div>
          <div>
            <dt>{strings.settingsNetworkShopName}</dt>
            <dd>
              <bdi>{health.shopName ?? '—'}</bdi>
            </dd>
          </div>
        </dl>
      )}

      {panel.showsToken && panel.token !== undefined && (
        <section className="network-token" aria-label={strings.settingsNetworkTokenTitle}>
          <h4>
            <KeyRound size={14} aria-hidden="true" /> {strings.settingsNetworkTokenTitle}
          </h4>
          {panel.token === null ? (
            <p className="network-token-none">{strings.settingsNetworkTokenNone}</p>
          ) : (
            <>
              <p className="network-token-hint">{strings.settingsNetworkTokenHint}</p>
              <div className="network-token-row">
                <code className="network-token-value" dir="ltr" data-testid="network-token">
                  {tokenGroups(panel.token).map((group, index) => (
                    <span key={index}>{group}</span>
                  ))}
                </code>
                <button type="button" className="secondary-btn" onClick={panel.copyToken}>
                  <Copy size={14} aria-hidden="true" />
                  {strings.settingsNetworkTokenCopy}
                </button>
              </div>
            </>
          )}
          <button type="button" className="secondary-btn network-token-new" disabled={busy} onClick={panel.askNewToken}>
            {strings.settingsNetworkTokenNew}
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
            {strings.settingsNetworkTest}
          </button>
        )}
        <button type="button" className="primary-btn" disabled={busy} onClick={panel.save}>
          {strings.settingsNetworkSave}
        </button>
      </div>
    </article>
  );
}
