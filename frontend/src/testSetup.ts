// Shared set-up of the unit tests. A loaded machine (the whole suite runs in parallel with
// the C++ build in CI) can take well over the library's one second to render a frame, so the
// waits for something to appear get more time; a wait that is met returns at once.
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

configure({ asyncUtilTimeout: 5000 });

// Whatever a test rendered is unmounted after it, also in the files that do not say so
// themselves, so that no effect of one test (a retry, a timer) runs on into the next one
// or past the end of its file.
afterEach(() => {
  cleanup();
});
