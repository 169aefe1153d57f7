// The shell's event delivery between the pages of one test, for the point-of-sale tests: every
// page shares the mocked bridge, so an emit reaches every listener, as the shell delivers an
// event to every window. Deliveries run on a later turn, as they do over the real bridge.
import { setLanSessionToken } from '../commands';
import type { BridgeMock } from '../commands/testing';
import type { EventHandler } from '../ipc';
import type { TextDirection, UiLanguage } from '../i18n';

export interface EventBus {
  /** The events emitted so far, in order. */
  emitted: { event: string; payload: unknown }[];
  /** Delivers one event to the listeners of this test, as the shell would. */
  deliver(event: string, payload: unknown): void;
  /** The number of listeners now registered for the event. */
  listeners(event: string): number;
}

export function installEventBus(bridge: BridgeMock): EventBus {
  const handlers = new Map<string, Set<EventHandler>>();
  const bus: EventBus = {
    emitted: [],
    deliver(event, payload) {
      for (const handler of [...(handlers.get(event) ?? [])]) handler({ event, payload });
    },
    listeners: (event) => handlers.get(event)?.size ?? 0,
  };
  bridge.listen.mockImplementation(async (event, handler) => {
    const registration: EventHandler = (delivery) => handler(delivery);
    const set = handlers.get(event) ?? new Set<EventHandler>();
    set.add(registration);
    handlers.set(event, set);
    return () => set.delete(registration);
  });
  bridge.emit.mockImplementation(async (event, payload) => {
    bus.emitted.push({ event, payload });
    await Promise.resolve();
    bus.deliver(event, payload);
  });
  return bus;
}

/** Empties this window's session storage and the LAN token kept in memory. */
export function forgetWindowSession(): void {
  sessionStorage.clear();
  setLanSessionToken(null);
}

/** The point-of-sale page's properties beside its direction: Arabic, the first workspace. */
export function posPageProps(dir: TextDirection) {
  return { dir, language: (dir === 'rtl' ? 'ar' : 'fr') as UiLanguage, workspaceVersion: 0, onWorkspaceRefresh: async () => {} };
}
