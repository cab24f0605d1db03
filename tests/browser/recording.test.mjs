// A session in the browser becomes a scenario: clicks, a drag, a token set,
// a window toggle and a key's event on the page, saved with Save session,
// replayed by the bench (natively, and under Wine when the Windows build is
// there) to the tokens and windows the cockpit had and to its pictures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { until } from './server.mjs';
import { openCockpit } from './page.mjs';

let cockpit;
let dir;
before(async () => {
  cockpit = await openCockpit();
  dir = mkdtempSync(join(tmpdir(), 'ksv80-session-'));
});
after(async () => {
  await cockpit?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// The bench's run of a scenario, with its pictures written beside it.
function replay(command, args, scenario) {
  const run = spawnSync(command, [...args, scenario], { encoding: 'utf8', timeout: 120000 });
  return { status: run.status, out: `${run.stdout}${run.stderr}` };
}

test('a session saved from the page replays to the same tokens, windows and pictures', async () => {
  const { page, api, token, at, shown, click } = cockpit;
  await api.postJson('api/control', { state: 'cold' });  // a new recording starts here
  await until(() => page.evaluate(() => window.ksv80 && window.ksv80.frame > 0), 'first frame');
  await until(async () => (await shown('KSV80_Thrust')) > 0, 'drawn');

  await click('KSV80_PBrake', 50, 20);                       // a click
  await until(async () => (await token(323)) === 0, 'brake released');
  const start = await at('KSV80_Thrust', 13, 45);             // a drag
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (let y = 45; y >= 15; y -= 3) {
    const p = await at('KSV80_Thrust', 13, y);
    await page.mouse.move(p.x, p.y);
    await new Promise((r) => setTimeout(r, 20));
  }
  await page.mouse.up();
  await until(async () => (await token(163)) > 0, 'throttle moved');
  await page.click('#inspector-toggle');                      // a token set
  await page.fill('#token-search', 'stabilizer_trim');
  await page.locator('#token-results li', { hasText: 'stabilizer_trim' }).first().click();
  const row = page.locator('#watch tr[data-token="783"]');
  await row.locator('input').fill('0.1');
  await row.locator('input').press('Enter');
  await until(async () => Math.abs((await token(783)) - 0.1) < 1e-9, 'trim set');
  await page.click('#inspector-toggle');
  await page.keyboard.press('Shift+Digit2');                  // a window toggle
  await page.locator('[data-window="01"]').waitFor({ state: 'visible', timeout: 5000 });
  await until(async () => (await shown('KSV80_Overhead')) > 0, 'overhead drawn');
  await click('KSV80_Overhead', 321, 100);                    // AC BUS 1 switch
  await page.keyboard.press('F7');                            // a key's event: flaps a detent down
  await until(async () => (await token(328)) === 5460, 'flap lever down');
  await new Promise((r) => setTimeout(r, 1500));               // the flaps travel
  await api.postJson('api/control', { paused: true });

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
  const scenario = join(dir, 'session.scn');
  await download.saveAs(scenario);
  const text = readFileSync(scenario, 'utf8');
  for (const line of [/^panel \S+panel\.cfg cold$/m, /^gauge KSV80_Thrust$/m, /^press 13 4\d$/m, /^move 13 \d+$/m,
    /^release$/m, /^set 783 0\.1\d*$/m, /^window 1 shown$/m, /^event 65758 0$/m, /^frame \d+$/m,
    /^expect token 163 = /m, /^expect window 1 shown$/m])
    assert.match(text, line);

  // The pictures the live cockpit shows, and the bench's of the same gauges.
  const frame = await api.getJson('api/frame?after=0');
  const names = Object.keys(frame.gauges).filter((n) => ['KSV80_Thrust', 'KSV80_PBrake', 'KSV80_Flaps',
    'KSV80_Trim', 'KSV80_Overhead', 'KSV80_Engine'].includes(n));
  assert.equal(names.length, 6);
  // (Kept in the page: the pixels need not travel.)
  await page.evaluate(async (all) => {
    window.livePixels = {};
    for (const name of all) {
      const bitmap = await createImageBitmap(await (await fetch(`api/gauge.png?name=${name}`)).blob());
      const o = new OffscreenCanvas(bitmap.width, bitmap.height);
      o.getContext('2d').drawImage(bitmap, 0, 0);
      window.livePixels[name] = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
    }
  }, names);

  const targets = [{ what: 'natively', command: process.env.KSV80_BENCH, args: ['run', '--modules', process.env.KSV80_GAUGES] }];
  if (process.env.KSV80_WINE_BENCH)
    targets.push({ what: 'under Wine', command: process.env.KSV80_WINE_RUN,
      args: [process.env.KSV80_WINE_BENCH, 'run', '--modules', process.env.KSV80_WINE_GAUGES] });
  for (const t of targets) {
    const copy = join(dir, `replay-${targets.indexOf(t)}.scn`);
    writeFileSync(copy, text);
    for (const n of names) appendFileSync(copy, `gauge ${n}\nrender ${join(dir, `${n}-${targets.indexOf(t)}.png`)}\n`);
    const run = replay(t.command, t.args, copy);
    assert.equal(run.status, 0, `${t.what}: ${run.out}`);
    assert.match(run.out, / 0 failed/, t.what);
    console.log(`replayed ${t.what}: ${run.out.trim().split('\n').at(-1)}`);
    for (const n of names) {
      const bytes = readFileSync(join(dir, `${n}-${targets.indexOf(t)}.png`)).toString('base64');
      const same = await page.evaluate(async ([b64, name]) => {
        const want = window.livePixels[name];
        const blob = new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: 'image/png' });
        const bitmap = await createImageBitmap(blob);
        const o = new OffscreenCanvas(bitmap.width, bitmap.height);
        o.getContext('2d').drawImage(bitmap, 0, 0);
        const got = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
        return got.length === want.length && got.every((v, i) => v === want[i]);
      }, [bytes, n]);
      assert.ok(same, `${t.what}: ${n} as the live cockpit drew it`);
    }
  }
  await api.postJson('api/control', { paused: false });
});
