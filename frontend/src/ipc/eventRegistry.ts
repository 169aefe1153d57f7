import type { EventHandler } from './types';

interface Registration {
  readonly handler: EventHandler;
}

/** The page's listeners by event name; each registration is removed on its own. */
export class EventRegistry {
  private readonly byEvent = new Map<string, Set<Registration>>();

  add<T>(event: string, handler: EventHandler<T>): () => void {
    // The payload's type is the listener's declaration; the registry holds them untyped.
    const registration: Registration = { handler: handler as EventHandler };
    let registrations = this.byEvent.get(event);
    if (registrations === undefined) {
      registrations = new Set();
      this.byEvent.set(event, registrations);
    }
    registrations.add(registration);
    return () => {
      const current = this.byEvent.get(event);
      if (current === undefined) return;
      current.delete(registration);
      if (current.size === 0) this.byEvent.delete(event);
    };
  }

  /** Runs every listener of the event; one that throws does not keep the others from it. */
  deliver(event: string, payload: unknown): void {
    const registrations = this.byEvent.get(event);
    if (registrations === undefined) return;
    for (const { handler } of [...registrations]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(`[ipc] listener of "${event}" failed:`, error);
      }
    }
  }
}
