import { act, cleanup, render, screen } from '@testing-library/react';
import { Suspense } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { lazyScreen } from './lazyScreen';
import type { ScreenProps } from './screenProps';
import { screenTestProps } from './screenPropsTesting';

afterEach(cleanup);

const Loaded = ({ section }: ScreenProps) => <p>screen of {section}</p>;

function mount(Screen: ReturnType<typeof lazyScreen>) {
  return render(
    <Suspense fallback={<p>loading</p>}>
      <Screen {...screenTestProps('cash', 'fr')} />
    </Suspense>,
  );
}

describe('lazyScreen', () => {
  it('shows the loading state until the script has run, then at once on every later mount', async () => {
    let arrive: (screen: typeof Loaded) => void = () => {};
    const load = vi.fn(() => new Promise<typeof Loaded>((resolve) => (arrive = resolve)));
    const Screen = lazyScreen(load);
    mount(Screen);
    expect(screen.getByText('loading')).toBeTruthy();
    await act(async () => arrive(Loaded));
    expect(screen.getByText('screen of cash')).toBeTruthy();

    cleanup();
    mount(Screen);
    expect(screen.queryByText('loading')).toBeNull();
    expect(screen.getByText('screen of cash')).toBeTruthy();
    expect(load).toHaveBeenCalledOnce();
  });

  it('fetches once for every preload, and again after a failed fetch', async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(Loaded);
    const Screen = lazyScreen(load);
    await expect(Screen.preload()).rejects.toThrow('offline');
    await expect(Promise.all([Screen.preload(), Screen.preload()])).resolves.toEqual([Loaded, Loaded]);
    expect(load).toHaveBeenCalledTimes(2);
    mount(Screen);
    expect(screen.getByText('screen of cash')).toBeTruthy();
  });
});
