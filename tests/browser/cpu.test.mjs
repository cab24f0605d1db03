// How much of a core the server spends in cruise, read from its CPU time
// (the run time the scheduler counts for each of its threads, in
// nanoseconds) over a few seconds, with a client that follows the frames as
// the page does (a long poll, then the changed boxes of each changed gauge):
// idle, and while the left thrust lever is dragged up and down. Run against
// the optimised server (KSV80_COCKPIT); the goals are KSV80_IDLE_GOAL and
// KSV80_DRAG_GOAL, per cent of a core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { startServer, client, until } from './server.mjs';

const seconds = Number(process.env.KSV80_CPU_SECONDS ?? 5);
const idleGoal = Number(process.env.KSV80_IDLE_GOAL ?? 1);
const dragGoal = Number(process.env.KSV80_DRAG_GOAL ?? 2);

let server, api;
before(async () => {
  server = await startServer(['--state', 'cruise']);
  api = client(server);
});
after(async () => { await server?.stop(); });

// The server's CPU time so far, in seconds: the first field of each thread's
// schedstat is the time it ran, in nanoseconds (/proc/PID/stat counts in
// clock ticks of 10 ms, too coarse for a few seconds of 1 %).
function cpuSeconds(pid) {
  let ns = 0;
  for (const task of readdirSync(`/proc/${pid}/task`))
    ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
  return ns / 1e9;
}

// Follows the frames as the page does until stopped: what it fetched.
function follow() {
  let running = true, seq = 0, fetched = 0;
  const known = new Map();  // gauge: the version of its pixels we have
  const done = (async () => {
    while (running) {
      const f = await api.getJson(`/api/frame?after=${seq}`);
      seq = f.seq;
      for (const [name, version] of Object.entries(f.gauges)) {
        const since = known.get(name);
        const r = await api.get(`/api/gauge.png?name=${encodeURIComponent(name)}` +
          (since ? `&since=${since}` : ''));
        assert.equal(r.status, 200);
        known.set(name, version);
        ++fetched;
      }
    }
  })();
  return { fetched: () => fetched, async stop() { running = false; await done; } };
}

// Per cent of a core the server spent while ACT ran for the measuring time.
async function share(act = async () => {}) {
  const cpu = cpuSeconds(server.pid), start = performance.now();
  await act(start + seconds * 1000);
  const wall = (performance.now() - start) / 1000;
  return (100 * (cpuSeconds(server.pid) - cpu)) / wall;
}

test(`the server in cruise: idle within ${idleGoal} % of a core, a drag within ${dragGoal} %`, async () => {
  const page = follow();
  await until(() => page.fetched() > 10, 'the first pictures', 20000);
  await new Promise((r) => setTimeout(r, 1000));  // settled after the start
  const idle = await share(async (end) => {
    while (performance.now() < end) await new Promise((r) => setTimeout(r, 50));
  });
  const before = page.fetched();
  // Pointer moves come about every 20 ms, as a browser sends them.
  const drag = await share(async (end) => {
    await api.postJson('/api/mouse', { gauge: 'KSV80_Thrust', action: 'press', x: 13, y: 5 });
    for (let i = 0; performance.now() < end; ++i) {
      await api.postJson('/api/mouse', { gauge: 'KSV80_Thrust', action: 'move', x: 13, y: 5 + (i % 40) });
      await new Promise((r) => setTimeout(r, 20));
    }
    await api.postJson('/api/mouse', { gauge: 'KSV80_Thrust', action: 'release' });
  });
  const pictures = page.fetched() - before;
  await page.stop();
  const stats = await api.getJson('/api/stats');
  console.log(`server CPU in cruise: idle ${idle.toFixed(2)} % of a core, ` +
    `a thrust lever dragged ${drag.toFixed(2)} % (${pictures} pictures fetched in ${seconds} s); ` +
    `a frame ${stats.frame_ms.toFixed(3)} ms, a picture ${stats.picture_ms.toFixed(3)} ms, ` +
    `${stats.pixel_bytes} bytes of pixels sent in all`);
  assert.ok(pictures > seconds * 5, `the drag changed pixels: ${pictures} pictures`);
  assert.ok(idle <= idleGoal, `idle: ${idle.toFixed(2)} % of a core`);
  assert.ok(drag <= dragGoal, `drag: ${drag.toFixed(2)} % of a core`);
});
