// How quickly a click on the page shows its changed pixels, with the server
// and the browser alone on the machine (the test runs by itself).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { until } from './server.mjs';
import { openCockpit } from './page.mjs';

let cockpit;
before(async () => { cockpit = await openCockpit(); });
after(async () => { await cockpit?.close(); });

test('a click shows its changed pixels within 100 ms (median of 20)', async () => {
  const { page, canvasDigest, click, shown } = cockpit;
  await until(() => page.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'first frame');
  await until(async () => (await shown('KSV80_PBrake')) > 0, 'the brake drawn');
  await page.evaluate(() => {
    window.lastDown = 0;
    document.addEventListener('pointerdown', () => { window.lastDown = performance.now(); }, true);
  });
  const latencies = [];
  for (let i = 0; i < 20; ++i) {
    const before = await canvasDigest('KSV80_PBrake');
    await click('KSV80_PBrake', 50, 20);
    const ms = await until(() => page.evaluate(() => {
      const d = window.ksv80.panel.drawn.find((e) => e.name === 'KSV80_PBrake' && e.at > window.lastDown);
      return d && d.at - window.lastDown;
    }), 'the brake redrawn', 5000, 5);
    assert.notEqual(await canvasDigest('KSV80_PBrake'), before);
    latencies.push(ms);
  }
  latencies.sort((a, b) => a - b);
  const median = (latencies[9] + latencies[10]) / 2;
  console.log(`click to changed pixels: median ${median.toFixed(1)} ms, ` +
    `min ${latencies[0].toFixed(1)}, max ${latencies[19].toFixed(1)} (20 clicks)`);
  assert.ok(median < 100, `median ${median} ms`);
});
