// The live cockpit in a real browser: the page against the running server.
// (How quickly a click shows is measured alone, in latency.test.mjs.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname } from 'node:path';
import { until } from './server.mjs';
import { openCockpit, gaugesUnlikeServer } from './page.mjs';

let cockpit;
let api;
let page;
let token;
let at;
let canvasDigest;
let shown;
let click;

before(async () => {
  cockpit = await openCockpit();
  ({ api, page, token, at, canvasDigest, shown, click } = cockpit);
});
after(async () => { await cockpit?.close(); });

test('the page shows every window of the layout, and every gauge at its place', async () => {
  await until(() => page.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'first frame');
  // Opened with ?token=, the page keeps the token (a cookie) and drops it from the address.
  assert.equal(new URL(page.url()).search, '');
  const layout = await api.getJson('api/layout');
  // Behind the windows' pictures: the server's panel grey.
  const grey = layout.panel_grey.match(/^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/);
  assert.ok(grey, `panel_grey ${layout.panel_grey}`);
  const greyRgb = `rgb(${grey.slice(1).map((h) => parseInt(h, 16)).join(', ')})`;
  for (const w of layout.windows) {
    const el = page.locator(`[data-window="${w.id}"]`);
    assert.equal(await el.count(), 1);
    assert.equal(await el.isVisible(), w.visible, `window ${w.id}`);
    assert.equal(await el.evaluate((e) => getComputedStyle(e).backgroundColor), greyRgb, `window ${w.id}`);
  }
  const main = await page.locator('[data-window="00"]').boundingBox();
  const scale = main.width / layout.windows[0].width;
  for (const g of layout.gauges.filter((g) => g.window === '00')) {
    await until(async () => (await shown(g.name)) > 0, `${g.name} drawn`);
    const box = await page.locator(`[data-gauge="${g.name}"]`).boundingBox();
    for (const [got, want] of [[box.x - main.x, g.x], [box.y - main.y, g.y],
      [box.width, g.width], [box.height, g.height]])
      assert.ok(Math.abs(got - want * scale) < 0.5, `${g.name} box ${JSON.stringify(box)}`);
  }
});

// Paused, the page catches up with the server; then each drawn gauge's pixels
// on the page are those of the server's own frame.
async function assertPageShowsServerFrames() {
  await api.postJson('api/control', { paused: true });
  const frame = await api.getJson('api/frame?after=0');
  for (const [name, version] of Object.entries(frame.gauges))
    await until(async () => (await shown(name)) >= version, `${name} at ${version}`);
  const mismatches = await gaugesUnlikeServer(page, Object.keys(frame.gauges));
  assert.deepEqual(mismatches, []);
  await api.postJson('api/control', { paused: false });
}

// Bytes the server sent over a few seconds, per second.
async function rate(seconds, during = async () => new Promise((r) => setTimeout(r, seconds * 1000))) {
  const a = await api.getJson('api/stats');
  const t = Date.now();
  await during();
  const b = await api.getJson('api/stats');
  const s = (Date.now() - t) / 1000;
  return {
    bytes: (b.bytes_sent - a.bytes_sent) / s,
    pixels: (b.pixel_bytes - a.pixel_bytes) / s,
    pictures: (b.pictures - a.pictures) / s,
    frameMs: b.frame_ms,
    pictureMs: b.picture_ms,
  };
}

test('what the page shows is what the server drew', assertPageShowsServerFrames);

test('at rest on the ground little travels', async () => {
  const cold = await rate(3);
  console.log(`cold at rest: server frame ${cold.frameMs.toFixed(2)} ms; sent ${Math.round(cold.bytes)} B/s ` +
    `(${Math.round(cold.pixels)} of pixels)`);
  // Nothing moves on the ground with everything off; a few gauges may redraw.
  assert.ok(cold.bytes < 20000, `${cold.bytes} B/s`);
});

test('resting on an engine dial shows its tooltip; the cursor follows the areas', async () => {
  const p = await at('KSV80_Engine', 60, 40);
  await page.mouse.move(p.x - 3, p.y);
  await page.mouse.move(p.x, p.y);
  const tip = page.locator('[role="tooltip"]');
  await tip.waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await tip.textContent(), /^N1/);
  const brake = await at('KSV80_PBrake', 50, 20);
  await page.mouse.move(brake.x, brake.y);
  await until(() => page.locator('[data-gauge="KSV80_PBrake"]').evaluate((c) => c.style.cursor === 'pointer'), 'hand cursor');
  const up = await at('KSV80_Flap_Control', 40, 20);
  await page.mouse.move(up.x, up.y);
  await until(() => page.locator('[data-gauge="KSV80_Flap_Control"]').evaluate((c) => c.style.cursor.includes('up.svg')), 'up arrow');
});

test('no tooltip pops up during a press and hold', async () => {
  // Two quick moves: the second point's question waits for the hover
  // interval, so its answer comes back while the button is already down.
  const p = await at('KSV80_Engine', 60, 40);
  await page.mouse.move(p.x + 20, p.y + 8);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 1500));
  const during = await page.locator('[role="tooltip"]').isVisible();
  await page.mouse.up();
  assert.equal(during, false, 'tooltip shown during the hold');
});

test('clicking the parking brake changes its handle', async () => {
  const before = await canvasDigest('KSV80_PBrake');
  const set = await token(323);
  await click('KSV80_PBrake', 50, 20);
  await until(async () => (await token(323)) === 1 - set, 'token 323 toggled');
  await until(async () => (await canvasDigest('KSV80_PBrake')) !== before, 'handle redrawn');
  const events = await api.getJson('api/events');
  assert.ok(events.some((e) => e.id === 65752 && e.value === 0), 'the brake event was sent');
});

test('the overhead toggle and Shift+2 show and hide the overhead window', async () => {
  const overhead = page.locator('[data-window="01"]');
  assert.equal(await overhead.isVisible(), false);
  await click('KSV80_Overhead_Display_Toggle', 9, 9);
  await overhead.waitFor({ state: 'visible', timeout: 5000 });
  await until(async () => (await shown('KSV80_Overhead')) > 0, 'overhead drawn');
  await page.keyboard.press('Shift+Digit2');
  await overhead.waitFor({ state: 'hidden', timeout: 5000 });
  await page.keyboard.press('Shift+Digit2');
  await overhead.waitFor({ state: 'visible', timeout: 5000 });
  assert.deepEqual(await api.getJson('api/windows'), { '00': true, '01': true, '02': false });
});

test('clicking an overhead switch plays its click through the browser', async () => {
  const before = await canvasDigest('KSV80_Overhead');
  await click('KSV80_Overhead', 321, 100);  // AC BUS 1 switch
  const played = await until(() => page.evaluate(() =>
    window.ksv80.played.find((s) => s.gauge === 'KSV80_Overhead' && s.id === 0x7000 && s.played)),
  'the click played');
  assert.ok(played.duration > 0.005 && played.duration < 0.01, `click lasts ${played.duration} s`);
  await until(async () => (await canvasDigest('KSV80_Overhead')) !== before, 'switch redrawn');
});

test('the flap lever set to 20: the flap needle travels there over seconds', async () => {
  const detents = [0, 5460, 8280];
  assert.equal(await token(328), detents[0]);
  for (const d of detents.slice(1)) {
    await click('KSV80_Flap_Control', 49, 150);  // the lower half: one detent down
    await until(async () => (await token(328)) === d, `flap lever at ${d}`);
  }
  const positions = [];
  const pictures = new Set();
  await until(async () => {
    positions.push(await token(329));
    pictures.add(await canvasDigest('KSV80_Flaps'));
    return positions.at(-1) >= 8280 * 0.99;
  }, 'flaps at 20', 30000, 200);
  const moving = positions.filter((p) => p > 0 && p < 8280 * 0.99);
  assert.ok(moving.length >= 3, `in between on several frames: ${positions.join(' ')}`);
  assert.ok(pictures.size >= 4, `the needle drawn at ${pictures.size} places`);
  for (let i = 1; i < positions.length; ++i) assert.ok(positions[i] >= positions[i - 1]);
});


test('night dims the panel and turns the panel lighting on; pause and step', async () => {
  const glow = await canvasDigest('KSV80_PLG');
  await page.check('#night');
  await until(async () => (await token(10)) === 1, 'panel lighting on');
  await until(async () => (await canvasDigest('KSV80_PLG')) !== glow, 'the glow drawn');
  assert.ok(await page.evaluate(() => document.body.classList.contains('night')));
  await page.uncheck('#night');
  await until(async () => (await token(10)) === 0, 'panel lighting off');

  await page.click('#pause');
  await until(async () => (await api.getJson('api/layout')).paused, 'paused');
  const f = (await api.getJson('api/stats')).frames;
  await page.click('#step');
  await until(async () => (await api.getJson('api/stats')).frames === f + 1, 'one step');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await api.getJson('api/stats')).frames, f + 1);
  await page.click('#pause');
  await until(async () => !(await api.getJson('api/layout')).paused, 'running');
});

test('in cruise, the left thrust lever dragged to the top: the lever moves, N1 rises', async () => {
  await page.selectOption('#state', 'cruise');
  await until(async () => (await token(163)) === 13107, 'cruise throttle');
  await until(async () => (await shown('KSV80_Thrust')) > 0, 'redrawn');
  // (The two figures below are only reported: a second and a half each.)
  const atRest = await rate(1.5);
  const lever = await canvasDigest('KSV80_Thrust');
  const n1 = [await token(643)];
  const start = await at('KSV80_Thrust', 13, 20);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (let y = 20; y >= 0; y -= 2) {
    const p = await at('KSV80_Thrust', 13, y);
    await page.mouse.move(p.x, p.y);
  }
  await page.mouse.up();
  await until(async () => (await token(163)) === 16384, 'throttle at the top');
  await until(async () => (await canvasDigest('KSV80_Thrust')) !== lever, 'lever redrawn');
  await until(async () => {
    n1.push(await token(643));
    return n1.length >= 8;
  }, 'N1 samples', 10000, 250);
  assert.ok(n1.at(-1) > n1[0] + 1, `N1 rises: ${n1.join(' ')}`);
  assert.ok(n1.filter((v, i) => i > 0 && v > n1[i - 1]).length >= 4, `over frames: ${n1.join(' ')}`);

  // The lever moved up and down.
  const moving = await rate(1.5, async () => {
    const p = await at('KSV80_Thrust', 13, 5);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    const end = Date.now() + 1500;
    for (let i = 0; Date.now() < end; ++i) {
      const q = await at('KSV80_Thrust', 13, 5 + (i % 40));
      await page.mouse.move(q.x, q.y);
      await new Promise((r) => setTimeout(r, 20));
    }
    await page.mouse.up();
  });
  console.log(`cruise: server frame ${atRest.frameMs.toFixed(2)} ms, a gauge's PNG ` +
    `${moving.pictureMs.toFixed(2)} ms; sent at rest ${Math.round(atRest.bytes)} B/s ` +
    `(${Math.round(atRest.pixels)} of pixels in ${atRest.pictures.toFixed(1)} PNGs/s), ` +
    `while a lever moves ${Math.round(moving.bytes)} B/s (${Math.round(moving.pixels)} of pixels ` +
    `in ${moving.pictures.toFixed(1)} PNGs/s)`);
});

test('the token inspector finds, watches and sets a token, and lists key events', async () => {
  await page.click('#inspector-toggle');
  await page.fill('#token-search', 'parking_brake');
  await page.locator('#token-results li', { hasText: '323 parking_brake' }).click();
  const row = page.locator('#watch tr[data-token="323"]');
  await until(async () => (await row.locator('.value').textContent()) === String(await token(323)), 'value shown');
  const want = 1 - (await token(323));
  await row.locator('input').fill(String(want));
  await row.locator('input').press('Enter');
  await until(async () => (await row.locator('.value').textContent()) === String(want), 'value set');
  await until(async () => (await page.locator('#events tbody tr').count()) > 0, 'events listed');
  await page.click('#inspector-toggle');
});

test('the cockpit as a pilot sees it (screenshot), and the page threw nothing', async () => {
  await api.postJson('api/windows', { '01': true });
  await until(async () => (await shown('KSV80_Overhead')) > 0, 'overhead drawn');
  await assertPageShowsServerFrames();
  const file = process.env.KSV80_SCREENSHOT || 'cockpit.png';
  mkdirSync(dirname(file), { recursive: true });
  await page.mouse.move(1, 1);
  await page.screenshot({ path: file, fullPage: true });
  console.log(`screenshot: ${file}`);
  assert.deepEqual(cockpit.pageErrors, []);
});
