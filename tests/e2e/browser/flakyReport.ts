// A reporter of the browser-test run (frontend/vitest.e2e.config.ts), beside the default one:
// at the end of the run it lists every test that failed its first try and passed its retry,
// with the error of the try that failed, so that a flaky test is told by its cause and not
// only by the default reporter's "(retry x1)".
import type { Reporter, TestCase } from 'vitest/node';

const FIRST_LINES = 12;

export default class FlakyReport implements Reporter {
  private readonly flaky: string[] = [];

  onTestCaseResult(test: TestCase): void {
    const result = test.result();
    if (result.state !== 'passed' || !test.diagnostic()?.flaky) return;
    const error = result.errors?.[0];
    const said = (error?.stack ?? error?.message ?? 'no error was kept').split('\n').slice(0, FIRST_LINES).join('\n    ');
    this.flaky.push(`${test.module.relativeModuleId} > ${test.fullName}\n    ${said}`);
  }

  onTestRunEnd(): void {
    if (this.flaky.length === 0) return;
    console.log(`\nbrowser tests: ${this.flaky.length} test(s) passed only on their retry:\n${this.flaky.map((line) => `  ${line}`).join('\n')}\n`);
  }
}
