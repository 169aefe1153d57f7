import { Server, Wifi } from 'lucide-react';
import { useEffect, useId, useRef } from 'react';
import { NumberField } from '../format/NumberField';
import { PORT_MAX, PORT_MIN } from './networkSetup';
import { networkSetupTexts as texts } from './networkSetupTexts';
import { type NetworkSetup, useNetworkSetup } from './useNetworkSetup';

export interface NetworkSetupDialogProps {
  /** Runs once the settings are stored. */
  onSaved: () => void;
}

/**
 * The station's choice of its role on the shop's network, over the start page's body. The
 * overlay leaves the window's own title bar uncovered: the window has no system frame, so
 * the bar is the only way to move or close it.
 */
export function NetworkSetupDialog({ onSaved }: NetworkSetupDialogProps) {
  const setup = useNetworkSetup(onSaved);
  return <NetworkSetupView setup={setup} />;
}

export function NetworkSetupView({ setup }: { setup: NetworkSetup }) {
  const { form, localIp, limit: stationLimit, busy, error, success } = setup;
  const titleId = useId();
  const fieldId = useId();
  const firstButton = useRef<HTMLButtonElement>(null);
  const client = form.mode === 'client';

  useEffect(() => firstButton.current?.focus(), []);

  const hostField = (
    <label className="setup-field" htmlFor={`${fieldId}-host`}>
      <span>{texts.serverHost}</span>
      <input
        id={`${fieldId}-host`}
        type="text"
        value={form.serverHost}
        placeholder={texts.serverHostPlaceholder}
        onChange={(event) => setup.setServerHost(event.target.value)}
      />
    </label>
  );
  const portField = (
    <label className="setup-field" htmlFor={`${fieldId}-port`}>
      <span>{texts.port}</span>
      <NumberField
        id={`${fieldId}-port`}
        min={PORT_MIN}
        max={PORT_MAX}
        value={form.port}
        onChange={(event) => setup.setPortText(event.target.value)}
      />
    </label>
  );
  const stationField = (
    <label className="setup-field" htmlFor={`${fieldId}-station`}>
      <span>{texts.stationNumber(stationLimit)}</span>
      <NumberField
        id={`${fieldId}-station`}
        min={1}
        max={stationLimit}
        value={form.postNumber}
        onChange={(event) => setup.setStationText(event.target.value)}
      />
    </label>
  );
  const labelField = (
    <label className="setup-field" htmlFor={`${fieldId}-label`}>
      <span>{texts.stationLabel}</span>
      <input
        id={`${fieldId}-label`}
        type="text"
        value={form.postLabel}
        placeholder={texts.stationLabelPlaceholder}
        onChange={(event) => setup.setPostLabel(event.target.value)}
      />
    </label>
  );

  return (
    <div className="setup-overlay">
      <section className="setup-card" role="dialog" aria-modal="true" aria-labelledby={titleId} dir="ltr" lang="fr">
        <h2 id={titleId} className="setup-card__title">
          {texts.title}
        </h2>
        <p className="setup-card__lead">
          {texts.leadBefore}
          <strong>{stationLimit}</strong>
          {texts.leadAfter}
        </p>

        <div className="setup-modes" role="group">
          <button
            ref={firstButton}
            type="button"
            className={`setup-mode${client ? '' : ' setup-mode--active'}`}
            aria-pressed={!client}
            onClick={() => setup.setMode('server')}
          >
            <Server size={18} aria-hidden="true" />
            {texts.serverMode}
          </button>
          <button
            type="button"
            className={`setup-mode${client ? ' setup-mode--active' : ''}`}
            aria-pressed={client}
            onClick={() => setup.setMode('client')}
          >
            <Wifi size={18} aria-hidden="true" />
            {texts.clientMode}
          </button>
        </div>

        {!client && localIp !== null && (
          <p className="setup-card__hint">
            {texts.serverHint}
            <code>
              {localIp}:{form.port}
            </code>
          </p>
        )}

        {client && (
          <div className="setup-row setup-row--host">
            {hostField}
            {portField}
          </div>
        )}

        {client && (
          <div className="setup-field">
            <label htmlFor={`${fieldId}-token`}>{texts.sharedToken}</label>
            <textarea
              id={`${fieldId}-token`}
              className="setup-field__token"
              rows={2}
              dir="ltr"
              spellCheck={false}
              autoComplete="off"
              autoCapitalize="off"
              value={form.sharedToken}
              placeholder={texts.sharedTokenPlaceholder}
              aria-describedby={`${fieldId}-token-hint`}
              onChange={(event) => setup.setSharedToken(event.target.value)}
            />
            <span id={`${fieldId}-token-hint`} className="setup-field__hint">
              {texts.sharedTokenHint}
            </span>
          </div>
        )}

        {client ? (
          <div className="setup-row">
            {stationField}
            {labelField}
          </div>
        ) : (
          <>
            <div className="setup-row">
              {portField}
              {stationField}
            </div>
            {labelField}
          </>
        )}

        {error !== '' && (
          <p className="setup-card__error" role="alert">
            {error}
          </p>
        )}
        {success !== '' && (
          <p className="setup-card__success" role="status">
            {success}
          </p>
        )}

        <div className="setup-actions">
          {client && (
            <button type="button" className="setup-button" disabled={busy} onClick={() => void setup.testConnection()}>
              {texts.test}
            </button>
          )}
          <button
            type="button"
            className="setup-button setup-button--primary"
            disabled={busy}
            onClick={() => void setup.submit()}
          >
            {busy ? texts.saving : texts.submit}
          </button>
        </div>
      </section>
    </div>
  );
}
