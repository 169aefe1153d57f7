// Shared set-up of the unit tests. A loaded machine (the whole suite runs in parallel with
// the C++ build in CI) can take well over the library's one second to render a frame, so the
// waits for something to appear get more time; a wait that is met returns at once.
import { configure } from '@testing-library/react';

configure({ asyncUtilTimeout: 5000 });
