import { describe, expect, it } from 'vitest';
import { afterNextPaint, type FrameHost } from './after-paint';

/** A page whose frames and tasks run when the test says. */
function fakeHost() {
  const frames = new Map<number, () => void>();
  const tasks = new Map<number, () => void>();
  let next = 1;
  const host: FrameHost = {
    requestAnimationFrame: (step) => (frames.set(next, step), next++),
    cancelAnimationFrame: (handle) => void frames.delete(handle),
    setTimeout: ((run: () => void) => (tasks.set(next, run), next++)) as unknown as FrameHost['setTimeout'],
    clearTimeout: ((handle: number) => void tasks.delete(handle)) as unknown as FrameHost['clearTimeout'],
  };
  const runAll = (queue: Map<number, () => void>) => {
    const due = [...queue.values()];
    queue.clear();
    for (const run of due) run();
  };
  return { host, paint: () => runAll(frames), runTasks: () => runAll(tasks), frames, tasks };
}

describe('work after the next paint', () => {
  it('waits for the next frame, then for a task of its own after it', () => {
    const page = fakeHost();
    const done: string[] = [];
    afterNextPaint(() => done.push('work'), page.host);
    page.runTasks();
    expect(done).toEqual([]);
    page.paint();
    expect(done).toEqual([]);
    page.runTasks();
    expect(done).toEqual(['work']);
  });

  it.each([
    ['before the frame', (page: ReturnType<typeof fakeHost>) => page],
    ['between the frame and its task', (page: ReturnType<typeof fakeHost>) => (page.paint(), page)],
  ])('called off %s, it never runs', (_when, advance) => {
    const page = fakeHost();
    const done: string[] = [];
    const callOff = afterNextPaint(() => done.push('work'), page.host);
    advance(page);
    callOff();
    page.paint();
    page.runTasks();
    expect(done).toEqual([]);
    expect(page.frames.size + page.tasks.size).toBe(0);
  });
});
