// Only whom it was given to drives the cockpit, and no request ends it or
// stalls it: each attack over loopback, with the answer it gets, and then the
// server still answers others with its state unchanged. Run natively and,
// for the Windows build, under Wine (KSV80_RUNNER); the measurements of the
// process (memory, CPU, descriptor limits) natively only.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, client, configFolder, serverCommand, until, snapshot } from './server.mjs';

const native = !process.env.KSV80_RUNNER;
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

let server;
let api;
// A request head left half-sent from the start: the server closes it after
// 10 s while the tests below are served (its test comes last, when the time
// has mostly passed).
let slowHead;
before(async () => {
  server = await startServer();
  api = client(server);
  const t = performance.now();
  const slow = exchange(`GET / HTTP/1.1\r\n${host()}X-Slow: `, { end: false, timeoutMs: 14000 });
  await new Promise((r) => setTimeout(r, 200));
  const servedMeanwhile = (await api.get('api/layout')).status;
  slowHead = slow.then((r) => ({ ...r, servedMeanwhile, seconds: (performance.now() - t) / 1000 }));
  await api.postJson('api/control', { paused: true });
});
after(async () => { await server?.stop(); });

// Sends bytes on a new connection (then keeps it open unless `end`), and
// gives what came back when the server closed it or after timeoutMs.
function exchange(bytes, { timeoutMs = 5000, end = true, port = server.port } = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    let closed = false;
    const timer = setTimeout(() => { socket.destroy(); resolve({ text: Buffer.concat(chunks).toString('latin1'), closed }); }, timeoutMs);
    socket.on('connect', () => { if (end) socket.end(bytes); else socket.write(bytes); });
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      closed = true;
      clearTimeout(timer);
      resolve({ text: Buffer.concat(chunks).toString('latin1'), closed });
    });
  });
}

// Writes `head`, then `filler` over and over (up to `total` bytes) as fast as
// the server takes it, until an answer comes; gives the answer and how much
// was sent.
function flood(head, filler, total, port = server.port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    let sent = 0;
    let open = true;
    const timer = setTimeout(() => socket.destroy(), 15000);
    const pump = () => {
      while (open && sent < total) {
        sent += filler.length;
        if (!socket.write(filler)) return socket.once('drain', pump);
      }
    };
    socket.on('connect', () => { socket.write(head); pump(); });
    socket.on('data', (d) => { chunks.push(d); open = false; });
    socket.on('error', () => { open = false; });
    socket.on('close', () => {
      open = false;
      clearTimeout(timer);
      resolve({ text: Buffer.concat(chunks).toString('latin1'), sent });
    });
  });
}

const status = (text) => Number(/^HTTP\/1\.[01] (\d{3}) /.exec(text)?.[1]);
const host = () => `Host: 127.0.0.1:${server.port}\r\n`;
const bearer = () => `Authorization: Bearer ${server.token}\r\n`;

async function stillServing(before, what) {
  assert.ok(server.alive(), `${what}: the server runs`);
  assert.deepEqual(await snapshot(api), before, `${what}: nothing changed`);
}

function rssKiB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

test('requests without the token, or with a wrong one, get 401 or 403 and change nothing', async () => {
  const before = await snapshot(api);
  const CASES = [
    // headers sent, status
    [{}, 401],
    [{ Authorization: 'Bearer wrong-token-0123456789' }, 403],
    [{ Authorization: `Basic ${server.token}` }, 403],
    [{ Authorization: `Bearer ${server.token}x` }, 403],
    [{ Cookie: `ksv80_cockpit_${server.port}=wrong-token-0123456789` }, 403],
    [{ Cookie: `ksv80_cockpit_1=${server.token}` }, 401],  // another port's cookie
  ];
  const requests = [
    ['GET', 'api/tokens?ids=163'], ['GET', 'api/layout'], ['GET', 'api/frame?after=0'],
    ['POST', 'api/tokens', '{"163": 16384}'], ['POST', 'api/control', '{"paused": false}'],
    ['POST', 'api/events', '{"id": 65752, "value": 0}'], ['POST', 'api/windows', '{"01": true}'],
  ];
  for (const [headers, want] of CASES) {
    for (const [method, path, body] of requests) {
      const r = await fetch(new URL(path, server.base), { method, body,
        headers: { ...headers, ...(body ? { 'Content-Type': 'application/json' } : {}) } });
      assert.equal(r.status, want, `${method} ${path} with ${JSON.stringify(headers)}`);
      assert.ok((await r.text()).endsWith('\n'));
    }
  }
  // The page itself needs none; opened with the token it gets the cookie.
  assert.equal((await fetch(new URL('/', server.base))).status, 200);
  const opened = await fetch(server.url);
  const cookie = opened.headers.get('set-cookie');
  assert.match(cookie, new RegExp(`^ksv80_cockpit_${server.port}=${server.token};`));
  assert.match(cookie, /HttpOnly/);
  assert.match(cookie, /SameSite=Strict/);
  assert.equal((await fetch(new URL('/?token=wrong-token-0123456789', server.base))).headers.get('set-cookie'), null);
  const withCookie = await fetch(new URL('api/tokens?ids=163', server.base),
    { headers: { Cookie: cookie.split(';')[0] } });
  assert.equal(withCookie.status, 200);
  await stillServing(before, 'no token');
});

test('a foreign Host is refused before anything else; HTTP/1.1 needs a Host', async () => {
  const before = await snapshot(api);
  const CASES = [
    // Host field (null: none), version, status
    ['evil.example', '1.1', 421],
    [`evil.example:${server.port}`, '1.1', 421],
    [`127.0.0.1.evil.example:${server.port}`, '1.1', 421],
    ['127.0.0.1', '1.1', 421],                        // another port
    [`127.0.0.1:${server.port + 1}`, '1.1', 421],
    [null, '1.1', 400],
    [`127.0.0.1:${server.port}`, '1.1', 200],
    [`LOCALHOST:${server.port}`, '1.1', 200],
    [`[::1]:${server.port}`, '1.1', 200],
    [null, '1.0', 200],
  ];
  for (const [h, version, want] of CASES) {
    for (const [method, path, body] of [['GET', '/api/tokens?ids=163', ''], ['POST', '/api/tokens', '{"163": 16384}'], ['GET', '/', '']]) {
      const wantHere = want === 200 && method === 'POST' ? 200 : want;
      const request = `${method} ${path} HTTP/${version}\r\n${h === null ? '' : `Host: ${h}\r\n`}${bearer()}` +
        (body ? `Content-Type: application/json\r\nContent-Length: ${body.length}\r\n` : '') +
        `Connection: close\r\n\r\n${body}`;
      const { text } = await exchange(request);
      assert.equal(status(text), wantHere, `${method} ${path} Host ${h} HTTP/${version}: ${text.slice(0, 80)}`);
      if (wantHere === 200 && method === 'POST') await api.postJson('api/tokens', { 163: before.tokens['163'] });
    }
  }
  await stillServing(before, 'foreign Host');
});

test('cross-site writes: no JSON type gets 415, a foreign Origin 403, nothing changes', async () => {
  const before = await snapshot(api);
  const own = `http://127.0.0.1:${server.port}`;
  const CASES = [
    // Content-Type (null: none), Origin (null: none), body, status
    ['text/plain', null, '{"paused": false, "paused": true}', 415],
    ['text/plain;charset=UTF-8', own, '{"paused": false}', 415],
    ['application/x-www-form-urlencoded', null, '{"paused": false}', 415],
    ['multipart/form-data; boundary=x', null, '--x\r\n\r\n{"paused": false}\r\n--x--', 415],
    [null, null, '{"paused": false}', 415],
    ['application/jsonp', null, '{"paused": false}', 415],
    ['application/json', 'http://evil.example', '{"paused": false}', 403],
    ['application/json', `http://127.0.0.2:${server.port}`, '{"paused": false}', 403],
    ['application/json', 'null', '{"paused": false}', 403],
    ['application/json', `https://127.0.0.1:${server.port}`, '{"paused": false}', 403],
    ['text/plain', 'http://evil.example', '{"paused": false}', 403],
  ];
  for (const [type, origin, body, want] of CASES) {
    const request = `POST /api/control HTTP/1.1\r\n${host()}${bearer()}` +
      (type ? `Content-Type: ${type}\r\n` : '') + (origin ? `Origin: ${origin}\r\n` : '') +
      `Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`;
    const { text } = await exchange(request);
    assert.equal(status(text), want, `${type} from ${origin}: ${text.slice(0, 80)}`);
  }
  // The server's own page writes as before.
  const ok = await api.post('api/control', '{"paused": true}', { 'Content-Type': 'application/json; charset=utf-8', Origin: own });
  assert.equal(ok.status, 200);
  // A GET from another site's page is refused as well.
  assert.equal((await api.get('api/tokens?ids=163', { Origin: 'http://evil.example' })).status, 403);
  await stillServing(before, 'cross-site writes');
});

test('token writes outside the model\'s range, or not finite, get 400 and change nothing', async () => {
  const before = await snapshot(api);
  for (const body of ['{"644": 1e308}', '{"644": -1e308}', '{"163": -1}', '{"163": 16385}',
    '{"323": 2}', '{"163": 16384, "644": 1e308}', '{"644": 1e400}']) {
    const r = await api.post('api/tokens', body);
    assert.equal(r.status, 400, `${body}: ${r.text}`);
    assert.match(r.text, /outside|not finite|malformed/, body);
  }
  await stillServing(before, 'values out of range');
  assert.deepEqual(await api.postJson('api/tokens', { 163: 16384 }), { 163: 16384 });
  await api.postJson('api/tokens', { 163: before.tokens['163'] });
});

test('chunk extensions and trailers are held to limits; the 65,534-byte trailer ends nothing', async () => {
  const before = await snapshot(api);
  const rss = native ? rssKiB(server.pid) : 0;
  const post = `POST /api/tokens HTTP/1.1\r\n${host()}${bearer()}Content-Type: application/json\r\n` +
    'Transfer-Encoding: chunked\r\n\r\n';
  const trailer = `${post}a\r\n{"163": 1}\r\n0\r\nX-Long: ${'t'.repeat(65534)}\r\n\r\n`;
  assert.equal(status((await exchange(trailer)).text), 431, 'a long trailer field');
  const manyTrailers = `${post}a\r\n{"163": 1}\r\n0\r\n${'X-T: 1\r\n'.repeat(5000)}\r\n`;
  assert.ok([400, 431].includes(status((await exchange(manyTrailers)).text)), 'many trailer fields');
  const ext = `${post}a;${'e'.repeat(5000)}\r\n{"163": 1}\r\n0\r\n\r\n`;
  assert.equal(status((await exchange(ext)).text), 431, 'a long chunk extension');
  const manyExt = `${post}${'1;e=aaaaaaaaaaaaaaaaaaaa\r\nx\r\n'.repeat(400)}0\r\n\r\n`;
  assert.equal(status((await exchange(manyExt)).text), 431, 'chunk extensions adding up');
  // Endless ones, from several connections at once: each is cut off early.
  const floods = await Promise.all([
    flood(`${post}a;`, Buffer.alloc(64 * 1024, 'e'), 64 << 20),
    flood(`${post}a\r\n{"163": 1}\r\n0\r\nX: `, Buffer.alloc(64 * 1024, 't'), 64 << 20),
    flood(`GET / HTTP/1.1\r\n${host()}X: `, Buffer.alloc(64 * 1024, 'h'), 64 << 20),
    flood(post, Buffer.from('1\r\nx\r\n'.repeat(10000)), 64 << 20),
  ]);
  for (const f of floods) {
    // The answer, unless the reset that ends a connection still sending lost it.
    assert.ok(f.text === '' || [400, 413, 431].includes(status(f.text)),
      `answered ${JSON.stringify(f.text.slice(0, 80))} after ${f.sent} bytes`);
    assert.ok(f.sent < 32 << 20, `cut off after ${f.sent} bytes`);
  }
  if (native) {
    const grown = rssKiB(server.pid) - rss;
    assert.ok(grown < 32 * 1024, `the server grew by ${grown} KiB`);
  }
  await stillServing(before, 'chunk extensions and trailers');
});

test('window pictures are made once, and no answer costs more than about a frame', async () => {
  await api.postJson('api/control', { paused: false });
  const time = async (f) => { const t = performance.now(); await f(); return performance.now() - t; };
  await api.get('api/window.png?window=00');
  const made = (await api.getJson('api/stats')).window_pictures;
  const again = [];
  for (let i = 0; i < 5; ++i) again.push(await time(() => api.get('api/window.png?window=00')));
  assert.equal((await api.getJson('api/stats')).window_pictures, made, 'the picture made again');
  again.sort((a, b) => a - b);
  assert.ok(again[2] < 60, `a window picture again: ${again.map((t) => t.toFixed(1)).join(' ')} ms`);

  // Four clients looping on the window picture leave the frames running.
  const a = await api.getJson('api/stats');
  const t0 = performance.now();
  let stop = false;
  const loops = [0, 1, 2, 3].map(async () => { while (!stop) await api.get('api/window.png?window=00'); });
  await new Promise((r) => setTimeout(r, 2000));
  stop = true;
  await Promise.all(loops);
  const b = await api.getJson('api/stats');
  const fps = (b.frames - a.frames) / ((performance.now() - t0) / 1000);
  assert.ok(fps > 12, `${fps.toFixed(1)} frames/s with four clients on the window picture`);

  // A long step is spread over frames: the answer comes at once. (How many
  // run at once depends on what a frame costs here; the queue's limit is
  // tested with frames of a known cost, server/CockpitApi.)
  await api.postJson('api/control', { paused: true });
  const f0 = (await api.getJson('api/stats')).frames;
  let answer;
  const ms = await time(async () => { answer = await api.postJson('api/control', { step: 1080 }); });
  assert.ok(ms < 250, `the step answered in ${ms.toFixed(0)} ms`);
  assert.ok(answer.steps_left >= 0 && answer.steps_left < 1080, `steps left ${answer.steps_left}`);
  await until(async () => (await api.getJson('api/stats')).frames >= f0 + 1080, 'the 1080 frames run', 30000, 100);
  assert.equal((await api.postJson('api/control', { step: 1 })).steps_left, 0);
});

test('clients that pipeline and never read hold one answer each; others are served', async () => {
  const sockets = [];
  const request = `GET /api/window.png?window=00 HTTP/1.1\r\n${host()}${bearer()}\r\n`.repeat(50);
  for (let i = 0; i < 200; ++i) {
    const s = net.connect(server.port, '127.0.0.1', () => s.write(request));
    s.on('error', () => {});
    s.pause();  // never reads
    sockets.push(s);
  }
  await new Promise((r) => setTimeout(r, 500));
  const t = performance.now();
  const layout = await api.get('api/layout');
  const ms = performance.now() - t;
  for (const s of sockets) s.destroy();
  assert.equal(layout.status, 200);
  assert.ok(ms < 500, `another client answered in ${ms.toFixed(0)} ms`);
  if (native) assert.ok(rssKiB(server.pid) < 1024 * 1024, 'memory stays bounded');
});

test('only the file named exactly is served, with headers that keep it out of frames', async () => {
  for (const path of ['/INDEX.HTML', '/index.html.', '/index.html%20', '/Js/main.js', '/js/MAIN.JS', '/js/main.js::$DATA', '/index.html%00'])
    assert.ok([400, 403, 404].includes((await api.get(path)).status), path);
  const page = await api.get('/index.html');
  assert.equal(page.status, 200);
  for (const r of [page, await api.get('api/layout'), await api.get('api/nothing'), await api.get('/missing')]) {
    assert.equal(r.headers.get('x-frame-options'), 'DENY');
    assert.equal(r.headers.get('x-content-type-options'), 'nosniff');
    assert.match(r.headers.get('content-security-policy'), /frame-ancestors 'none'/);
  }
});

test('the token is kept between runs, readable by its owner only; --token and --new-token set it', async () => {
  const config = configFolder();
  const first = async (args) => {
    const s = await startServer(args, { config });
    await s.stop();
    return s.token;
  };
  try {
    const made = await first([]);
    assert.match(made, /^[0-9a-f]{32}$/);
    const file = join(config, 'ksv80', 'cockpit-token');
    assert.equal(readFileSync(file, 'utf8').trim(), made);
    if (native) assert.equal(statSync(file).mode & 0o777, 0o600);
    assert.equal(await first([]), made, 'the same token on the next run');
    const fresh = await first(['--new-token']);
    assert.notEqual(fresh, made);
    assert.equal(await first([]), fresh);
    assert.equal(await first(['--token', 'my-own-token-0123']), 'my-own-token-0123');
    assert.equal(await first([]), 'my-own-token-0123');
    for (const bad of [['--token', 'short'], ['--token', 'has spaces in it, sixteen+'], ['--token', 'a'.repeat(16), '--new-token']]) {
      const { command, args, env } = serverCommand(bad, config);
      const run = spawnSync(command, args, { env, encoding: 'utf8', timeout: 60000 });
      assert.equal(run.status, 2, `${bad.join(' ')}: ${run.stderr}`);
      assert.equal(run.stdout, '');
    }
  } finally {
    rmSync(config, { recursive: true, force: true });
  }
});

// ---- Natively: the process's limits, a gauge's crash, a layout that goes.

test('at a low descriptor limit: beyond the cap 503, no spinning, served again afterwards', { skip: !native }, async () => {
  const config = configFolder();
  const { command, args, env } = serverCommand(['--port', '0'], config);
  const child = spawn('sh', ['-c', 'ulimit -n 256 && exec "$@"', 'sh', command, ...args], { env });
  try {
    const line = await new Promise((resolve, reject) => {
      child.stdout.once('data', (d) => resolve(String(d).split('\n')[0]));
      child.once('exit', (c) => reject(new Error(`exited ${c}`)));
    });
    const port = Number(/:(\d+)\//.exec(line)[1]);
    const token = /token=(\S+)/.exec(line)[1];
    const cpu = () => {
      const f = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return Number(f[11]) + Number(f[12]);  // utime + stime, in ticks
    };
    const sockets = [];
    const answers = [];
    for (let i = 0; i < 400; ++i) {
      const s = net.connect(port, '127.0.0.1');
      s.on('data', (d) => answers.push(String(d)));
      s.on('error', () => {});
      sockets.push(s);
    }
    await until(() => answers.length > 0, 'answers beyond the cap', 10000);
    const c0 = cpu();
    await new Promise((r) => setTimeout(r, 2000));
    const ticks = cpu() - c0;  // 100 a second of one core
    assert.ok(answers.every((a) => a.startsWith('HTTP/1.1 503 ')), answers[0]);
    assert.ok(ticks < 100, `${ticks} ticks of CPU in 2 s while full`);
    for (const s of sockets) s.destroy();
    const ok = await until(async () => {
      try {
        return (await fetch(`http://127.0.0.1:${port}/api/layout`, { headers: { Authorization: `Bearer ${token}` } })).status === 200;
      } catch { return false; }
    }, 'served again', 10000);
    assert.ok(ok);
  } finally {
    child.kill('SIGTERM');
    rmSync(config, { recursive: true, force: true });
  }
});

test('a gauge that crashes during a frame is stopped and named; the rest run on', { skip: !process.env.KSV80_FAULT_MODULES }, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'ksv80-crash-'));
  const layout = join(dir, 'crash.cfg');
  writeFileSync(layout, '[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=300,100\n' +
    'gauge00=KSV80_PBrake!KSV80_PBrake, 0, 0\ngauge01=crash_in_update!fault_crash_in_update, 110, 0\n');
  const s = await startServer(['--panel', layout, '--modules', process.env.KSV80_FAULT_MODULES]);
  try {
    const c = client(s);
    const stats = await until(async () => {
      const st = await c.getJson('api/stats');
      return Object.keys(st.stopped).length > 0 && st;
    }, 'the crash reported');
    assert.match(stats.stopped.fault_crash_in_update, /crash_in_update: the update routine crashed/);
    assert.deepEqual(Object.keys(stats.stopped), ['fault_crash_in_update']);
    assert.ok('fault_crash_in_update' in (await c.getJson('api/frame?after=0')).stopped);
    const f = stats.frames;
    await until(async () => (await c.getJson('api/stats')).frames > f + 5, 'frames go on');
    const brake = (await c.getJson('api/tokens?ids=323'))['323'];
    await c.postJson('api/mouse', { gauge: 'KSV80_PBrake', action: 'press', x: 50, y: 20 });
    await c.postJson('api/mouse', { gauge: 'KSV80_PBrake', action: 'release' });
    await until(async () => (await c.getJson('api/tokens?ids=323'))['323'] === 1 - brake, 'the brake still works');
    await c.postJson('api/mouse', { gauge: 'fault_crash_in_update', action: 'press', x: 1, y: 1 });
    assert.match(s.stderr(), /stopped fault_crash_in_update: crash_in_update: the update routine crashed/);
    assert.ok(s.alive());
  } finally {
    await s.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a state change while the layout file is gone: the cockpit changes state and runs on', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'ksv80-layout-'));
  const layout = join(dir, 'panel.cfg');
  copyFileSync(join(sourceDir, 'aircraft', 'panel.cfg'), layout);
  const s = await startServer(['--panel', layout]);
  try {
    const c = client(s);
    rmSync(layout);
    assert.ok(!existsSync(layout));
    const answer = await c.postJson('api/control', { state: 'cruise' });
    assert.equal(answer.state, 'cruise');
    const f = (await c.getJson('api/stats')).frames;
    await until(async () => (await c.getJson('api/stats')).frames > f + 3, 'frames go on');
    assert.equal((await c.getJson('api/tokens?ids=163'))['163'], 13107);
    assert.ok(s.alive());
  } finally {
    await s.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('on the network (--listen 0.0.0.0): the same rules, the address with a warning and its QR code', async () => {
  const config = configFolder();
  const { command, args, env } = serverCommand(['--port', '0', '--listen', '0.0.0.0'], config);
  const child = spawn(command, args, { env });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (d) => { out += d; if (out.includes('\n')) resolve(out.split('\n')[0]); });
      child.once('exit', (c) => reject(new Error(`exited ${c}: ${stderr}`)));
    });
    const m = /^http:\/\/([0-9.]+):(\d+)\/\?token=([0-9a-f]{32})$/.exec(line);
    assert.ok(m, line);
    const [, address, port, token] = m;
    await until(() => /anyone who has this address can fly it/.test(stderr), 'the warning');
    if (address !== '127.0.0.1') {
      await until(() => stderr.includes(`open on a device of the network: ${line}`), 'the address on stderr');
      if (native) {
        await until(() => (stderr.match(/\x1b\[30;47m[ \u2580\u2584\u2588]+\x1b\[0m/g) || []).length > 10, 'the QR code');
        assert.match(stderr, /\u2588\u2580\u2580\u2580\u2580\u2580\u2588/, 'a finder pattern');
      }
    }
    // Reached by that address: served with the token, refused without it or by another name.
    const url = `http://${address}:${port}/api/layout`;
    assert.equal((await fetch(url, { headers: { Authorization: `Bearer ${token}` } })).status, 200);
    assert.equal((await fetch(url)).status, 401);
    const { text } = await exchange(`GET /api/layout HTTP/1.1\r\nHost: evil.example:${port}\r\n` +
      `Authorization: Bearer ${token}\r\nConnection: close\r\n\r\n`, { port: Number(port) });
    assert.equal(status(text), 421);
  } finally {
    child.kill('SIGTERM');
    rmSync(config, { recursive: true, force: true });
  }
});

test('a request head not whole within 10 s is closed, while others are served', async () => {
  const { closed, servedMeanwhile, seconds } = await slowHead;
  assert.equal(servedMeanwhile, 200);
  assert.ok(closed, 'the half-sent head was closed');
  assert.ok(seconds > 9 && seconds < 13, `closed after ${seconds.toFixed(1)} s`);
});
