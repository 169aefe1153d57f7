// Shared set-up of the unit tests. A loaded machine (the whole suite runs in parallel with
// the C++ build in CI) can take well over the library's one second to render a frame, so the
// waits for something to appear get more time; a wait that is met returns at once.
//
// The files that run without a document (`// @vitest-environment node`) render nothing, so
// they skip the testing library and React DOM under it, which took each of them about a
// quarter of a second to load.
import { afterEach } from 'vitest';

if (typeof document !== 'undefined') {
  const { cleanup, configure } = await import('@testing-library/react');
  configure({ asyncUtilTimeout: 5000 });

  // Whatever a test rendered is unmounted after it, also in the files that do not say so
  // themselves, so that no effect of one test (a retry, a timer) runs on into the next one
  // or past the end of its file.
  afterEach(() => {
    cleanup();
  });
}
