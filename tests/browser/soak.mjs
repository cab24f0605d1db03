// A soak of the live cockpit, run by hand (not by the tests):
//   KSV80_COCKPIT=build/bin/ksv80-cockpit node soak.mjs SECONDS
// For SECONDS, at once: a page's long poll with its gauge pictures, a lever
// dragged, tokens written, window pictures fetched, a state change every ten
// seconds, and hostile requests (no token, foreign Host, endless trailers,
// half-sent heads, idle connections). Prints the server's resident memory at
// the start, every 30 s and at the end, frames a second and what was answered.
import net from 'node:net';
import { readFileSync } from 'node:fs';
import { startServer, client } from './server.mjs';

const seconds = Number(process.argv[2] || 300);
const server = await startServer();
const api = client(server);
const rss = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${server.pid}/status`, 'utf8'))[1]);
const counts = {};
const count = (what) => { counts[what] = (counts[what] || 0) + 1; };
const end = Date.now() + seconds * 1000;
const running = () => Date.now() < end;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function raw(bytes, keepMs = 0) {
  return new Promise((resolve) => {
    const s = net.connect(server.port, '127.0.0.1', () => s.write(bytes));
    s.on('data', () => {});
    s.on('error', () => {});
    s.on('close', resolve);
    setTimeout(() => { s.destroy(); resolve(); }, keepMs || 15000);
  });
}

await api.getJson('api/layout');
await sleep(2000);
const startRss = rss();
const startFrames = (await api.getJson('api/stats')).frames;
const t0 = Date.now();
const samples = [];
const sampler = setInterval(() => samples.push(rss()), 30000);
const loops = [
  async () => {  // the page
    let after = 0;
    while (running()) {
      const f = await api.getJson(`api/frame?after=${after}`);
      after = f.seq;
      for (const name of Object.keys(f.gauges)) { await api.get(`api/gauge.png?name=${name}&since=0`); count('gauge.png'); }
    }
  },
  async () => {  // a lever dragged up and down
    for (let i = 0; running(); ++i) {
      await api.post('api/mouse', { gauge: 'KSV80_Thrust', action: i % 40 ? 'move' : 'press', x: 13, y: 5 + (i % 40) });
      count('mouse');
      await sleep(20);
    }
  },
  async () => {  // tokens and window pictures
    for (let i = 0; running(); ++i) {
      await api.post('api/tokens', { 163: (i * 97) % 16384 });
      await api.get(`api/window.png?window=0${i % 3}`);
      count('tokens+window');
      await sleep(10);
    }
  },
  async () => {  // state changes
    for (let i = 0; running(); ++i) {
      await sleep(10000);
      const r = await api.post('api/control', { state: ['cruise', 'cold'][i % 2] });
      count(`state ${r.status}`);
    }
  },
  async () => {  // hostile requests
    const post = `POST /api/tokens HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nAuthorization: Bearer ${server.token}\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n`;
    while (running()) {
      await Promise.all([
        raw(`GET /api/layout HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\n\r\n`, 200),
        raw(`GET /api/layout HTTP/1.1\r\nHost: evil.example\r\nAuthorization: Bearer ${server.token}\r\n\r\n`, 200),
        raw(`${post}2\r\n{}\r\n0\r\nX: ${'t'.repeat(65534)}\r\n\r\n`, 500),
        raw(`${post}2;${'e'.repeat(40000)}`, 500),
        raw('GET / HTTP/1.1\r\nHost: x', 1000),
        raw('', 1000),
      ]);
      count('hostile');
    }
  },
];
await Promise.all(loops.map((l) => l().catch((e) => { count(`error ${e.message}`); })));
clearInterval(sampler);
const endRss = rss();
const stats = await api.getJson('api/stats');
const fps = (stats.frames - startFrames) / ((Date.now() - t0) / 1000);
console.log(JSON.stringify({ seconds, startRssKiB: startRss, endRssKiB: endRss, rssEvery30sKiB: samples, framesPerSecond: Number(fps.toFixed(2)),
  frameMs: Number(stats.frame_ms.toFixed(2)), requests: stats.requests, alive: server.alive(), counts }, null, 1));
await server.stop();
