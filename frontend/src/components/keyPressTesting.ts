// Key presses for the tests of the barcode scanner and of the listeners built on it. The
// scanner tells a scan from typing by the time stamps of the key events. A browser stamps an
// event from the page's clock (performance.now() when the event is made); jsdom stamps it
// from Date.now() of the realm jsdom itself was loaded in, which the tests' fake timers do not
// reach when a test file runs in a context of its own. The events made here carry the page's
// clock, so that the gaps a test advances the fake clock by are the gaps the scanner sees.

/** A keydown event that bubbles and can be cancelled, stamped with the page's clock now. */
export function keyDownNow(init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  Object.defineProperty(event, 'timeStamp', { value: performance.now() });
  return event;
}
