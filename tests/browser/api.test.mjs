// The cockpit server's JSON API over real HTTP: what it answers, and that a
// bad request gets a 4xx with a one-line reason, changes nothing and leaves
// the server serving.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, client, until, snapshot } from './server.mjs';

let server;
let api;
before(async () => {
  server = await startServer();
  api = client(server);
});
after(async () => { await server?.stop(); });

// A request exactly as written (fetch would tidy the path).
function raw(method, path, body = '') {
  const { port } = new URL(server.url);
  const auth = { Authorization: `Bearer ${server.token}` };
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path,
      headers: body ? { ...auth, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) } : auth },
    (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

function rawBytes(bytes) {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(bytes));
    let text = '';
    socket.on('data', (d) => { text += d; });
    socket.on('end', () => resolve(text));
    socket.on('error', reject);
  });
}

test('tokens read and written as the contract writes them', async () => {
  await api.postJson('api/control', { paused: true });
  const set = await api.postJson('api/tokens', { 163: 16384, 128: 0.5 });
  assert.deepEqual(set, { 163: 16384, 128: 0.5 });
  assert.deepEqual(await api.getJson('api/tokens?ids=163,128,323'), { 163: 16384, 128: 0.5, 323: 1 });
  // Set back as the cold state has them, and a frame lets the model run on.
  await api.postJson('api/tokens', { 163: 0, 128: 0 });
});

test('key events: sent ones are listed oldest first, with their values', async () => {
  const names = await api.getJson('api/names');
  const brake = names.events.find((e) => e.name === 'parking_brake_toggle');
  assert.ok(brake, 'the model names the parking brake event');
  await api.postJson('api/events', { id: brake.id, value: 0 });
  await api.postJson('api/events', { id: brake.id, value: -5 });
  const events = await api.getJson('api/events');
  assert.deepEqual(events.slice(-2).map(({ id, value }) => ({ id, value })),
    [{ id: brake.id, value: 0 }, { id: brake.id, value: -5 }]);
  // Each numbered in the order sent, with its frame; after= gives the later ones.
  const [a, b] = events.slice(-2);
  assert.equal(b.seq, a.seq + 1);
  assert.ok(Number.isInteger(a.frame) && b.frame >= a.frame);
  assert.deepEqual((await api.getJson(`api/events?after=${a.seq}`)).map((e) => e.seq), [b.seq]);
  assert.equal((await api.get('api/events?after=-1')).status, 400);
  // The model consumes them at its next step: toggled twice, unchanged.
  const before = (await api.getJson('api/tokens?ids=323'))['323'];
  await api.postJson('api/control', { step: 1 });
  assert.equal((await api.getJson('api/tokens?ids=323'))['323'], before);
});

test('a pointer per page: a held gauge is refused to another, unless its page went silent', async () => {
  const press = (pointer) => api.post('api/mouse', { gauge: 'KSV80_Gear', action: 'press', x: 5, y: 5, pointer });
  const brake = (pointer) => api.post('api/mouse', { gauge: 'KSV80_PBrake', action: 'press', x: 50, y: 20, pointer });
  assert.equal((await brake('gone')).status, 200);
  assert.equal((await brake('other')).status, 409, 'held by the page that pressed it');
  assert.equal((await press('other')).status, 200, 'another gauge is free');
  const bad = await api.post('api/mouse', { gauge: 'KSV80_PBrake', action: 'press', x: 1, y: 1, pointer: 'no spaces' });
  assert.equal(bad.status, 400);
  // The holding page says it still holds: kept.
  await new Promise((r) => setTimeout(r, 3000));
  assert.equal((await api.post('api/mouse', { gauge: 'KSV80_PBrake', action: 'hold', pointer: 'gone' })).status, 200);
  await new Promise((r) => setTimeout(r, 3000));
  assert.equal((await brake('other')).status, 409, 'heard of 3 s ago');
  // Silent for more than 5 s: let go for the other's press.
  await new Promise((r) => setTimeout(r, 2300));
  assert.equal((await brake('other')).status, 200);
  for (const pointer of ['other', 'gone'])
    await api.postJson('api/mouse', { gauge: 'KSV80_PBrake', action: 'release', pointer });
  const recording = (await api.get('api/recording')).text;
  assert.match(recording, /gauge KSV80_PBrake\npress 50 20\n(frame \d+\n)?gauge KSV80_Gear\npress 5 5\n/);
});

test('the page and its files are served, and only from their folder', async () => {
  const page = await api.get('/');
  assert.equal(page.status, 200);
  assert.match(page.headers.get('content-type'), /text\/html/);
  assert.match(page.text, /role="tooltip"/);
  const js = await api.get('js/main.js');
  assert.match(js.headers.get('content-type'), /javascript/);
});

test('the frame poll answers what changed, and waits when nothing did', async () => {
  await until(async () => (await api.getJson('api/stats')).frames > 0, 'a first frame');
  const all = await api.getJson('api/frame?after=0');
  assert.ok(all.seq > 0);
  assert.ok(Object.keys(all.gauges).includes('KSV80_Engine'), 'every drawn gauge is named');
  assert.equal(all.windows['00'], true);
  assert.equal(all.windows['01'], false);
  // Paused: nothing changes, so a poll after the last change waits.
  const waited = await Promise.race([
    api.getJson(`api/frame?after=${all.seq}`).then(() => 'answered'),
    new Promise((r) => setTimeout(() => r('waiting'), 500)),
  ]);
  assert.equal(waited, 'waiting');
});

const big = JSON.stringify({ 163: 1, pad: 'x'.repeat(70 * 1024) });
const BAD = [
  ['POST', '/api/tokens', '{"163": ', 400, /^malformed JSON$/],
  ['POST', '/api/tokens', '[163, 1]', 400, /JSON object/],
  ['POST', '/api/tokens', '{"99999": 1}', 404, /^unknown token 99999$/],
  ['POST', '/api/tokens', '{"163": 16384, "99999": 1}', 404, /^unknown token 99999$/],
  ['POST', '/api/tokens', '{"163": "full"}', 400, /^token 163: the value is not a number$/],
  ['POST', '/api/tokens', '{"163": null}', 400, /not a number/],
  ['POST', '/api/tokens', '{"sixteen": 1}', 400, /not a token number/],
  ['POST', '/api/tokens', big, 413, /over 64 KiB/],
  ['GET', '/api/tokens?ids=163,abc', '', 400, /'abc' is not a token number/],
  ['GET', '/api/tokens?ids=99999', '', 404, /^unknown token 99999$/],
  ['POST', '/api/mouse', '{"gauge": "KSV80_Nothing", "action": "press", "x": 1, "y": 1}', 404, /^no gauge named KSV80_Nothing$/],
  ['POST', '/api/mouse', '{"gauge": "two\\nlines", "action": "press", "x": 1, "y": 1}', 404, /^no gauge named two\?lines$/],
  ['POST', '/api/mouse', `{"gauge": "${'k'.repeat(2000)}", "action": "press", "x": 1, "y": 1}`, 404, /^no gauge named k+\.\.\.$/],
  ['POST', '/api/mouse', '{"gauge": "KSV80_PBrake", "action": "press", "x": 100000, "y": 5}', 400, /^x: not a whole number near the gauge$/],
  ['POST', '/api/mouse', '{"gauge": "KSV80_PBrake", "action": "press", "x": 5, "y": -1e300}', 400, /^y: /],
  ['POST', '/api/mouse', '{"gauge": "KSV80_PBrake", "action": "press", "x": "5", "y": 5}', 400, /^x: /],
  ['POST', '/api/mouse', '{"gauge": "KSV80_PBrake", "action": "kick", "x": 5, "y": 5}', 400, /^action: /],
  ['GET', '/api/pointer?gauge=KSV80_Engine&x=1000000000&y=0', '', 400, /^x: /],
  ['GET', '/api/pointer?gauge=KSV80_Nothing&x=1&y=1', '', 404, /no gauge named/],
  ['POST', '/api/windows', '{"07": true}', 404, /^no window 07$/],
  ['POST', '/api/windows', '{"01": true, "00": "yes"}', 400, /^window 00: not true or false$/],
  ['POST', '/api/control', '{"state": "orbit"}', 400, /not a state of the model/],
  ['POST', '/api/control', '{"paused": false, "step": 0}', 400, /^step: /],
  ['POST', '/api/events', '{"id": 1, "value": 0}', 404, /^unknown key event 1$/],
  ['POST', '/api/events', '{"id": 65752, "value": 1e20}', 400, /^value: /],
  ['GET', '/api/frame?after=-1', '', 400, /^after: /],
  ['GET', '/api/nothing', '', 404, /^no such API: \/api\/nothing$/],
  ['GET', '/../../etc/passwd', '', 403, /^the path leaves the page's folder$/],
  ['GET', '/js/..%2f..%2f..%2fCMakeLists.txt', '', 403, /^the path leaves the page's folder$/],
  ['GET', '/js/%2e%2e/%2e%2e/panel.cfg', '', 403, /^the path leaves the page's folder$/],
  ['GET', '/%zz', '', 400, /broken %-escape/],
  ['DELETE', '/api/tokens', '', 405, /^method DELETE is not allowed$/],
  ['PUT', '/api/tokens', '{"163": 1}', 405, /^method PUT is not allowed$/],
  ['BREW', '/', '', 405, /^method BREW is not allowed$/],
  ['POST', '/index.html', '{}', 405, /not allowed on the page's files/],
];

test('bad requests: 4xx, a one-line reason, nothing changed, still serving', async () => {
  await api.postJson('api/control', { paused: true });
  const before = await snapshot(api);
  for (const [method, path, body, status, reason] of BAD) {
    const what = `${method} ${path} ${body.slice(0, 60)}`;
    const answer = await raw(method, path, body);
    assert.equal(answer.status, status, what);
    assert.ok(answer.text.endsWith('\n') && answer.text.trim().split('\n').length === 1,
      `${what}: one line, got ${JSON.stringify(answer.text)}`);
    assert.match(answer.text.trim(), reason, what);
    assert.deepEqual(await snapshot(api), before, `${what} changed nothing`);
    assert.ok(server.alive(), `${what}: the server still runs`);
  }
  const garbage = await rawBytes('NOT HTTP AT ALL\r\n\r\n');
  assert.match(garbage, /^HTTP\/1\.1 400 /);
  assert.deepEqual(await snapshot(api), before);
  assert.equal((await api.get('api/layout')).status, 200);
});

// Every answer on a connection that sent `bytes` and then stopped sending:
// status line, header fields (names in lower case) and body.
async function answersTo(bytes) {
  const { port } = new URL(server.url);
  const all = await new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(bytes));
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('end', () => resolve(Buffer.concat(chunks)));
    socket.on('error', reject);
  });
  const answers = [];
  for (let at = 0; at < all.length;) {
    const end = all.indexOf('\r\n\r\n', at);
    assert.ok(end >= 0, `a whole head at byte ${at}`);
    const [status, ...lines] = all.subarray(at, end).toString('latin1').split('\r\n');
    const fields = {};
    for (const line of lines) {
      const colon = line.indexOf(': ');
      fields[line.slice(0, colon).toLowerCase()] = line.slice(colon + 2);
    }
    const length = Number(fields['content-length']);
    assert.ok(Number.isInteger(length), `${status}: a Content-Length`);
    answers.push({ status, fields, body: all.subarray(end + 4, end + 4 + length).toString() });
    at = end + 4 + length;
  }
  return answers;
}

test('answers keep the connection open as HTTP/1.0 and 1.1 ask, and say how long they are', async () => {
  const head = `Host: 127.0.0.1:${server.port}\r\nAuthorization: Bearer ${server.token}\r\n`;
  const get = (version, extra = '') => `GET /api/layout HTTP/${version}\r\n${head}${extra}\r\n`;
  const CASES = [
    // what is sent twice on one connection, answers, status line, Connection field
    [get('1.1'), 2, 'HTTP/1.1 200 OK', undefined],
    [get('1.1', 'Connection: close\r\n'), 1, 'HTTP/1.1 200 OK', 'close'],
    [get('1.0'), 1, 'HTTP/1.0 200 OK', undefined],
    [get('1.0', 'Connection: keep-alive\r\n'), 2, 'HTTP/1.0 200 OK', 'keep-alive'],
    [`GET /api/nothing HTTP/1.1\r\n${head}\r\n`, 2, 'HTTP/1.1 404 Not Found', undefined],
  ];
  for (const [request, count, status, connection] of CASES) {
    const answers = await answersTo(request + request);
    assert.equal(answers.length, count, request);
    for (const a of answers) {
      assert.equal(a.status, status, request);
      assert.equal(a.fields.connection, connection, request);
      assert.equal(a.fields['cache-control'], 'no-store', request);
      assert.equal(Buffer.byteLength(a.body), Number(a.fields['content-length']), request);
    }
    if (status.endsWith('200 OK')) assert.equal(typeof JSON.parse(answers[0].body).paused, 'boolean');
  }
});

test('the sound the overhead plays is served from its own resources', async () => {
  const wav = await fetch(new URL('api/sound.wav?gauge=KSV80_Overhead&id=28672', server.base),
    { headers: { Authorization: `Bearer ${server.token}` } });
  assert.equal(wav.status, 200);
  const bytes = Buffer.from(await wav.arrayBuffer());
  assert.equal(bytes.subarray(0, 4).toString(), 'RIFF');
  assert.equal(bytes.subarray(8, 12).toString(), 'WAVE');
  assert.equal(bytes.length, 172);
  assert.equal((await api.get('api/sound.wav?gauge=KSV80_Engine&id=28672')).status, 404);
  await until(() => server.alive(), 'server alive');
});

test('the command answers --help and --version, and takes --option=value', async () => {
  const help = spawnSync(process.env.KSV80_COCKPIT, ['--help'], { encoding: 'utf8', timeout: 30000 });
  assert.equal(help.status, 0, help.stderr);
  assert.match(help.stdout, /^usage: ksv80-cockpit /);
  assert.match(help.stdout, /--option=value/);
  const version = spawnSync(process.env.KSV80_COCKPIT, ['--version'], { encoding: 'utf8', timeout: 30000 });
  assert.equal(version.status, 0, version.stderr);
  assert.match(version.stdout, /^ksv80-cockpit \d+\.\d+\.\d+\n$/);
  const other = await startServer(['--state=cruise']);
  try {
    assert.equal((await client(other).getJson('api/layout')).state, 'cruise');
  } finally {
    await other.stop();
  }
});

test('a wrong command line or layout stops the server with exit status 2 and a reason', () => {
  const dir = mkdtempSync(join(tmpdir(), 'ksv80-cockpit-'));
  const broken = join(dir, 'broken.cfg');
  writeFileSync(broken, '[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=10,10\ngauge00=KSV80_Engine, 1, 2\n');
  const cases = [
    [['--state', 'orbit'], /--state orbit: none of cold, cruise, none/],
    [['--port', '70000'], /--port 70000: not a number in range/],
    [['--frobnicate'], /unknown argument --frobnicate/],
    [['--panel', broken], new RegExp(`${broken.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}:5: `)],
    [['--panel', join(dir, 'missing.cfg')], /missing\.cfg/],
    [['--modules', join(dir, 'nowhere')], /--modules .*nowhere: No such file/],
    [[`--modules=${broken}`], /--modules .*broken\.cfg: is a file, not a folder/],
    [['--web', join(dir, 'nowhere')], /--web .*nowhere: No such file/],
    [[`--web=${dir}`], /--web .*: no index\.html in it/],
    [['--state=orbit'], /--state orbit: none of cold, cruise, none/],
    [['--new-token=yes'], /unknown argument --new-token=yes/],
  ];
  try {
    for (const [args, reason] of cases) {
      const run = spawnSync(process.env.KSV80_COCKPIT, args,
        { encoding: 'utf8', timeout: 30000, env: { ...process.env, XDG_CONFIG_HOME: dir } });
      assert.equal(run.status, 2, `${args.join(' ')}: ${run.stderr}`);
      assert.match(run.stderr, reason, args.join(' '));
      assert.equal(run.stdout, '', 'no address printed');
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
