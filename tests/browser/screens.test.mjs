// The cockpit on many screens, in Chromium: a window or a gauge alone filling
// the page, a pointer per page (two browser contexts), the night view shared
// by every page, windows moved and kept, and a page left open across a
// restart of the server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, join } from 'node:path';
import { startServer, client, configFolder, until } from './server.mjs';
import { openBrowser } from './browser.mjs';
import { gaugesUnlikeServer } from './page.mjs';

const shots = process.env.KSV80_SCREENSHOTS || '.';
let server;
let api;
let browser;
const pageErrors = [];

before(async () => {
  server = await startServer();
  api = client(server);
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page of its own browser context (its own cookie and storage), opened at
// the server's address with the query given.
async function openPage(query = '', viewport = { width: 1200, height: 900 }, context = null) {
  const ctx = context || await browser.newContext({ viewport });
  const page = await ctx.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await goTo(page, query);
  return page;
}

// The page taken to the server's address with the query given, once it
// shows a frame.
async function goTo(page, query) {
  await page.goto(server.url + query);
  await until(() => page.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'first frame');
}

// The page point over a gauge's pixel (gx, gy).
async function at(page, name, gx, gy) {
  const el = page.locator(`[data-gauge="${name}"]`);
  const box = await el.boundingBox();
  const size = await el.evaluate((c) => ({ w: c.width, h: c.height }));
  return { x: box.x + ((gx + 0.5) * box.width) / size.w, y: box.y + ((gy + 0.5) * box.height) / size.h };
}

const token = async (id) => (await api.getJson(`api/tokens?ids=${id}`))[id];
const shown = (page, name) => page.evaluate((n) => window.ksv80.panel.gauges.get(n)?.shown, name);

async function screenshot(page, name) {
  const file = join(shots, name);
  mkdirSync(dirname(file), { recursive: true });
  await page.mouse.move(1, 1);
  await page.screenshot({ path: file });
  console.log(`screenshot: ${file}`);
}

// How much of the viewport a box fills along its longer side, the shape
// kept: both within the viewport, one of them at least 90 % of it.
function assertFills(box, viewport, what) {
  assert.ok(box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= viewport.width + 0.5 &&
    box.y + box.height <= viewport.height + 0.5, `${what} inside the page: ${JSON.stringify(box)}`);
  const fill = Math.max(box.width / viewport.width, box.height / viewport.height);
  assert.ok(fill >= 0.9, `${what} fills ${(fill * 100).toFixed(1)} %`);
}

test('a window alone fills the page, its gauges in place; a click there shows at once', async () => {
  await api.postJson('api/windows', { '01': true });
  const layout = await api.getJson('api/layout');
  const viewport = { width: 1200, height: 900 };
  const page = await openPage('&window=01', viewport);
  assert.equal(new URL(page.url()).search, '?window=01', 'the token dropped, the view kept');
  assert.equal(await page.locator('[data-window]').count(), 1);
  const w = layout.windows.find((v) => v.id === '01');
  const box = await page.locator('[data-window="01"]').boundingBox();
  assertFills(box, viewport, 'the overhead');
  assert.ok(Math.abs(box.width / box.height - w.width / w.height) < 0.01, 'shape kept');
  const scale = box.width / w.width;
  const g = layout.gauges.find((v) => v.name === 'KSV80_Overhead');
  const gb = await page.locator('[data-gauge="KSV80_Overhead"]').boundingBox();
  for (const [got, want] of [[gb.x - box.x, g.x], [gb.y - box.y, g.y], [gb.width, g.width], [gb.height, g.height]])
    assert.ok(Math.abs(got - want * scale) < 0.5, `gauge box ${JSON.stringify(gb)}`);
  await until(async () => (await shown(page, 'KSV80_Overhead')) > 0, 'overhead drawn');

  // The AC BUS 1 switch, clicked 10 times: from the press to its pixels drawn.
  await page.evaluate(() => {
    window.lastDown = 0;
    document.addEventListener('pointerdown', () => { window.lastDown = performance.now(); }, true);
  });
  const latencies = [];
  for (let i = 0; i < 10; ++i) {
    const p = await at(page, 'KSV80_Overhead', 321, 100);
    await page.mouse.click(p.x, p.y);
    latencies.push(await until(() => page.evaluate(() => {
      const d = window.ksv80.panel.drawn.find((e) => e.name === 'KSV80_Overhead' && e.at > window.lastDown);
      return d && d.at - window.lastDown;
    }), 'the switch redrawn', 5000, 5));
  }
  latencies.sort((a, b) => a - b);
  const median = (latencies[4] + latencies[5]) / 2;
  console.log(`window page: click to changed pixels median ${median.toFixed(1)} ms, ` +
    `min ${latencies[0].toFixed(1)}, max ${latencies[9].toFixed(1)} (10 clicks)`);
  assert.ok(median < 250, `median ${median} ms`);
  await screenshot(page, 'overhead-page.png');

  // Hidden in the cockpit, the window's page says so and offers to show it.
  await api.postJson('api/windows', { '01': false });
  await page.locator('[data-window="01"]').waitFor({ state: 'hidden', timeout: 5000 });
  await page.locator('#notice button').click();
  await page.locator('[data-window="01"]').waitFor({ state: 'visible', timeout: 5000 });
  assert.equal((await api.getJson('api/windows'))['01'], true);
  await page.context().close();
});

test('a gauge alone fills the page and works as on the panel', async () => {
  // One page, taken from gauge to gauge by its address.
  const viewport = { width: 1200, height: 900 };
  const page = await openPage('&gauge=KSV80_Engine', viewport);
  assert.equal(await page.locator('[data-gauge]').count(), 1);
  assertFills(await page.locator('[data-gauge="KSV80_Engine"]').boundingBox(), viewport, 'the engines');
  await until(async () => (await shown(page, 'KSV80_Engine')) > 0, 'engines drawn');
  await screenshot(page, 'engine-page.png');

  await goTo(page, '&gauge=KSV80_PBrake');
  assert.equal(await page.locator('[data-gauge]').count(), 1);
  assertFills(await page.locator('[data-gauge="KSV80_PBrake"]').boundingBox(), viewport, 'the brake');
  const set = await token(323);
  const p = await at(page, 'KSV80_PBrake', 50, 20);
  await page.mouse.click(p.x, p.y);
  await until(async () => (await token(323)) === 1 - set, 'the brake toggled from its page');

  await page.goto(`${server.url}&gauge=NO_SUCH`);
  await page.locator('#notice a').first().waitFor({ timeout: 5000 });
  assert.match(await page.locator('#notice').textContent(), /no gauge NO_SUCH/);
  await page.context().close();
});

test('each page has its own pointer: a click on one ends no drag on another', async () => {
  await api.postJson('api/control', { state: 'cruise' });
  await until(async () => (await token(163)) === 13107, 'cruise throttle');
  const a = await openPage();
  const b = await openPage();
  await until(async () => (await shown(a, 'KSV80_Thrust')) > 0 && (await shown(b, 'KSV80_PBrake')) > 0, 'drawn');
  const start = await at(a, 'KSV80_Thrust', 13, 20);
  await a.mouse.move(start.x, start.y);
  await a.mouse.down();
  for (let y = 20; y >= 10; y -= 2) {
    const p = await at(a, 'KSV80_Thrust', 13, y);
    await a.mouse.move(p.x, p.y);
  }
  await until(async () => (await token(163)) > 13107, 'the lever moving');
  // The other page clicks the parking brake mid-drag, and may not take the
  // lever page A holds.
  const brake = await token(323);
  const q = await at(b, 'KSV80_PBrake', 50, 20);
  await b.mouse.click(q.x, q.y);
  await until(async () => (await token(323)) === 1 - brake, 'the brake clicked on page B');
  const taken = await api.post('api/mouse', { gauge: 'KSV80_Thrust', action: 'press', x: 13, y: 30, pointer: 'other' });
  assert.equal(taken.status, 409, taken.text);
  const wheeled = await api.post('api/mouse', { gauge: 'KSV80_Thrust', action: 'wheel', notches: 1, x: 13, y: 30 });
  assert.equal(wheeled.status, 409, wheeled.text);
  for (let y = 10; y >= 0; y -= 2) {
    const p = await at(a, 'KSV80_Thrust', 13, y);
    await a.mouse.move(p.x, p.y);
  }
  await a.mouse.up();
  await until(async () => (await token(163)) === 16384, 'page A\'s drag went on to the top');
  await a.context().close();
  await b.context().close();
});

test('night follows the panel lighting on every page and after a reload', async () => {
  // On the ground, where little moves: the pages draw less beside the test.
  await api.postJson('api/control', { state: 'cold' });
  const a = await openPage();
  const b = await openPage('&window=00');
  const night = (p) => p.evaluate(() => document.body.classList.contains('night'));
  const want = (await token(10)) === 0;
  await (want ? a.check('#night') : a.uncheck('#night'));
  await until(async () => (await token(10)) === (want ? 1 : 0), 'panel lighting switched');
  await until(async () => (await night(b)) === want, 'the other page follows');
  await b.reload();
  await until(() => b.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'reloaded');
  await until(async () => (await night(b)) === want && (await b.isChecked('#night')) === want, 'kept');
  await api.postJson('api/events', { id: 65750, value: 0 });  // the panel lighting switch
  await until(async () => (await night(a)) === !want && (await night(b)) === !want, 'both follow the switch');
  await a.context().close();
  await b.context().close();
});

test('windows moved and resized, the scale and the watched tokens are kept; Fit scales up', async () => {
  await api.postJson('api/windows', { '01': true, '02': false });
  const viewport = { width: 1900, height: 1400 };
  const ctx = await browser.newContext({ viewport });
  let page = await openPage('', viewport, ctx);
  const layout = await api.getJson('api/layout');
  const main = await page.locator('[data-window="00"]').boundingBox();
  assert.ok(main.width > layout.windows[0].width * 1.2, `Fit scales up: ${main.width}`);

  const overhead = page.locator('[data-window="01"]');
  const before = await overhead.boundingBox();
  const bar = await overhead.locator('.bar').boundingBox();
  await page.mouse.move(bar.x + 60, bar.y + 10);
  await page.mouse.down();
  await page.mouse.move(bar.x + 60 + 500, bar.y + 10 + 300, { steps: 5 });
  await page.mouse.up();
  const grip = await overhead.locator('.grip').boundingBox();
  await page.mouse.move(grip.x + 7, grip.y + 7);
  await page.mouse.down();
  await page.mouse.move(grip.x + 7 + 120, grip.y + 7 + 120, { steps: 5 });
  await page.mouse.up();
  const moved = await overhead.boundingBox();
  assert.ok(Math.abs(moved.x - before.x - 500) < 2 && Math.abs(moved.y - before.y - 300) < 2,
    `moved: ${JSON.stringify(before)} -> ${JSON.stringify(moved)}`);
  assert.ok(moved.width > before.width + 100, 'resized');
  assert.ok(Math.abs(moved.width / moved.height - before.width / before.height) < 0.01, 'shape kept');
  // The gauge inside follows its window.
  const g = layout.gauges.find((v) => v.name === 'KSV80_Overhead');
  const gb = await page.locator('[data-gauge="KSV80_Overhead"]').boundingBox();
  assert.ok(Math.abs(gb.x - moved.x - (g.x * moved.width) / layout.windows[1].width) < 0.5);

  await page.click('#inspector-toggle');
  await page.fill('#token-search', 'parking_brake');
  await page.locator('#token-results li', { hasText: '323 parking_brake' }).click();
  await page.close();

  page = await openPage('', viewport, ctx);
  const again = await page.locator('[data-window="01"]').boundingBox();
  for (const k of ['x', 'y', 'width', 'height'])
    assert.ok(Math.abs(again[k] - moved[k]) < 1, `kept ${k}: ${again[k]} against ${moved[k]}`);
  await page.locator('#watch tr[data-token="323"]').waitFor({ timeout: 5000 });
  assert.equal(await page.isVisible('#inspector'), true);
  await page.click('#inspector-toggle');
  await until(async () => (await shown(page, 'KSV80_Overhead')) > 0, 'overhead drawn');
  await screenshot(page, 'moved-windows.png');

  // Closed by its button: hidden in the cockpit.
  await page.locator('[data-window="01"] .close').click();
  await until(async () => (await api.getJson('api/windows'))['01'] === false, 'closed');
  await page.click('#arrange');
  await ctx.close();
});

test('the inspector at 1280 pixels: events grouped, the per-frame ones folded, units of the gauges', async () => {
  await api.postJson('api/control', { state: 'cruise' });
  const viewport = { width: 1280, height: 800 };
  const page = await openPage('', viewport);
  await page.click('#inspector-toggle');
  for (const name of ['itt_left', 'oil_pressure_left', 'parking_brake']) {
    await page.fill('#token-search', name);
    await page.locator('#token-results li', { hasText: ` ${name}` }).first().click();
  }
  // ITT in degrees Celsius, oil pressure in psi, beside the raw values.
  const itt = page.locator('#watch tr[data-token="650"]');
  await until(async () => /degrees Celsius$/.test(await itt.locator('.shown').textContent()), 'ITT in Celsius');
  const raw = Number(await itt.locator('.value').textContent());
  const celsius = parseFloat(await itt.locator('.shown').textContent());
  assert.ok(Math.abs(celsius - (raw * 5 / 9 - 273.15)) < 0.01, `${raw} R shown as ${celsius} C`);
  assert.match(await page.locator('#watch tr[data-token="572"] .shown').textContent(), /psi$/);

  // The overhead's switches, sent again every frame, are folded away; a
  // click's event stays, counted.
  await until(async () => Number(await page.locator('#every-frame-count').textContent()) > 0, 'per-frame events found');
  assert.equal(await page.locator('#events tr.every-frame').count(), 0);
  const p = await at(page, 'KSV80_PBrake', 50, 20);
  await page.mouse.click(p.x, p.y);
  await page.mouse.click(p.x, p.y);
  const brake = page.locator('#events tr[data-event="65752"]');
  await until(async () => (await brake.count()) === 1 && (await brake.locator('.count').textContent()) === '\u00d72', 'two brake events, one row');
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(await brake.count(), 1, 'the click still listed');
  await page.check('#every-frame');
  await until(async () => (await page.locator('#events tr.every-frame').count()) > 0, 'per-frame events on request');
  // Paused, the list stands still.
  await page.click('#events-pause');
  const frozen = await page.locator('#events tbody').innerHTML();
  await new Promise((r) => setTimeout(r, 600));
  assert.equal(await page.locator('#events tbody').innerHTML(), frozen);
  await page.click('#events-pause');

  // Nothing in the inspector runs off its edge or the page's.
  const clipped = await page.evaluate(() => [...document.querySelectorAll('#inspector td, #inspector input, #inspector button')]
    .filter((el) => el.scrollWidth > el.clientWidth + 1 || el.getBoundingClientRect().right > window.innerWidth)
    .map((el) => `${el.tagName} ${el.className} ${el.textContent}`));
  assert.deepEqual(clipped, []);
  await screenshot(page, 'inspector-1280.png');
  await page.context().close();
});

test('the keys a simmer expects work the levers; ? lists them', async () => {
  await api.postJson('api/control', { state: 'cruise' });
  await until(async () => (await token(163)) === 13107, 'cruise');
  const page = await openPage('&window=00');
  const cases = [
    ['F7', 328, 5460], ['F8', 328, 16380], ['F6', 328, 8280], ['F5', 328, 0],
    ['F4', 163, 16384], ['F2', 163, 16384 - 512], ['F1', 163, 0], ['F3', 163, 512],
    ['KeyG', 331, 16383], ['KeyG', 331, 0], ['Control+Period', 323, 1], ['Slash', 325, 1],
  ];
  for (const [key, id, want] of cases) {
    await page.keyboard.press(key);
    await until(async () => (await token(id)) === want, `${key}: token ${id} at ${want} (${await token(id)})`);
  }
  // The wheel over the flap lever's halves: up a detent, down a detent.
  const lever = await at(page, 'KSV80_Flap_Control', 49, 150);
  await page.mouse.move(lever.x - 2, lever.y);
  await page.mouse.move(lever.x, lever.y);
  await until(() => page.locator('[data-gauge="KSV80_Flap_Control"]').evaluate((c) => c.style.cursor.includes('.svg')), 'arrow cursor');
  await page.mouse.wheel(0, 100);
  await until(async () => (await token(328)) === 5460, 'the wheel down: a detent down');
  await page.mouse.wheel(0, 200);
  await until(async () => (await token(328)) === 16380, 'two notches: two detents');
  await page.mouse.wheel(0, -100);
  await until(async () => (await token(328)) === 8280, 'the wheel up, over the lower half: a detent up');
  // The three throttles move together.
  assert.deepEqual(await api.getJson('api/tokens?ids=163,128,198'), { 163: 512, 128: 512, 198: 512 });
  // The wheel over a thrust lever drags it from the pointer, two pixels a
  // notch (the lever's rows 276 apart).
  const thrust = await at(page, 'KSV80_Thrust', 13, 30);
  await page.mouse.move(thrust.x - 2, thrust.y);
  await page.mouse.move(thrust.x, thrust.y);
  await until(() => page.locator('[data-gauge="KSV80_Thrust"]').evaluate((c) => c.dataset.wheel === 'yes'), 'the wheel works the lever');
  await page.mouse.wheel(0, -100);
  await until(async () => (await token(163)) > 4240, 'the wheel up: the lever to the pointer and up');
  const up = await token(163);
  await page.mouse.wheel(0, 100);
  // From the same point two pixels down instead of two up.
  await until(async () => (await token(163)) === up - 4 * 276, `the wheel down (${await token(163)} after ${up})`);
  assert.equal(await token(128), 512, 'the other levers stay');
  assert.equal(await page.isVisible('#keys-help'), false);
  await page.keyboard.press('Shift+Slash');
  await page.locator('#keys-help').waitFor({ state: 'visible', timeout: 2000 });
  assert.match(await page.locator('#keys-help').textContent(), /F7.*flaps one detent down/s);
  await page.keyboard.press('Escape');
  await page.locator('#keys-help').waitFor({ state: 'hidden', timeout: 2000 });
  await page.context().close();
});

test('a game controller (stubbed) drives the three thrust levers; its mapping is kept', async () => {
  await api.postJson('api/control', { state: 'cold' });
  const ctx = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  // A controller with four axes, which the test moves.
  await ctx.addInitScript(() => {
    window.stubPad = { id: 'Stub throttle quadrant', index: 0, connected: true, mapping: '',
      axes: [0, 1, 0, 0], buttons: [], timestamp: 0 };
    Object.defineProperty(navigator, 'getGamepads', { value: () => [window.stubPad, null, null, null] });
  });
  let page = await openPage('', undefined, ctx);
  await page.click('#gamepad-button');
  await page.locator('#gamepad-dialog').waitFor({ state: 'visible', timeout: 2000 });
  assert.match(await page.locator('#gamepad-dialog .pad').textContent(), /Stub throttle quadrant \(4 axes\)/);
  for (const side of ['left', 'middle', 'right'])
    await page.selectOption(`#gamepad-dialog select[data-engine="${side}"]`, '1');
  const levers = () => api.getJson('api/tokens?ids=163,128,198');
  // The page has read where the axes stand.
  const read = () => until(() => page.evaluate(() => window.ksv80.gamepads.sent.every((v) => v !== null)), 'the axes read');
  await read();
  await new Promise((r) => setTimeout(r, 100));
  assert.deepEqual(await levers(), { 163: 0, 128: 0, 198: 0 }, 'an axis not moved sends nothing');
  const axis = (v) => page.evaluate((x) => { window.stubPad.axes[1] = x; }, v);
  await axis(-1);  // reversed: the -1 end is full thrust
  await until(async () => JSON.stringify(await levers()) === JSON.stringify({ 163: 16384, 128: 16384, 198: 16384 }), 'full thrust');
  await axis(0);
  await until(async () => (await levers())['163'] === 8192, 'half');
  await page.close();

  page = await openPage('', undefined, ctx);
  await page.click('#gamepad-button');
  assert.equal(await page.inputValue('#gamepad-dialog select[data-engine="middle"]'), '1', 'mapping kept');
  await page.uncheck('#gamepad-reversed');
  await read();
  await axis(0.5);
  await until(async () => (await levers())['198'] === 12288, 'not reversed: +0.5 is three quarters');
  await ctx.close();
});

// A free port for a server started twice on it.
function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

test('a page left open across a restart shows the new run within 3 seconds', async () => {
  const port = await freePort();
  const config = configFolder();
  let first = await startServer(['--port', String(port), '--state', 'cold'], { config });
  const ctx = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  const page = await ctx.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  let second;
  try {
    await page.goto(first.url);
    await until(() => page.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'first frame');
    const old = await page.evaluate(() => window.ksv80.instance);
    await first.stop();
    first = null;
    second = await startServer(['--port', String(port), '--state', 'cruise'], { config });
    const started = Date.now();
    const fresh = client(second);
    const { instance } = await fresh.getJson('api/layout');
    assert.notEqual(instance, old);
    // (The page reloads: a look at it during the reload finds nothing.)
    await until(() => page.evaluate((i) => window.ksv80 && window.ksv80.instance === i && window.ksv80.frame > 0,
      instance).catch(() => false), 'the page on the new run', 3000, 20);
    // Every picture of the new run: paused, the page's pixels are the server's.
    await fresh.postJson('api/control', { paused: true });
    const frame = await fresh.getJson('api/frame?after=0');
    for (const [name, version] of Object.entries(frame.gauges))
      await until(() => page.evaluate(([n, v]) => window.ksv80.panel.gauges.get(n)?.shown >= v, [name, version]),
        `${name} at ${version}`, Math.max(500, 3000 - (Date.now() - started)), 20);
    console.log(`restart: the open page showed the new run ${Date.now() - started} ms after it answered`);
    const mismatches = await gaugesUnlikeServer(page, Object.keys(frame.gauges));
    assert.deepEqual(mismatches, []);
    assert.equal(await page.locator('#state').inputValue(), 'cruise');
  } finally {
    await ctx.close();
    await first?.stop();
    await second?.stop();
    rmSync(config, { recursive: true, force: true });
  }
  assert.deepEqual(pageErrors, []);
});
