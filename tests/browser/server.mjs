// Starts the cockpit server for a test and stops it afterwards. The command
// comes from the environment the test runner (ctest) sets:
//   KSV80_COCKPIT   the server's executable
//   KSV80_RUNNER    a program to run it with (tests/wine-run for the .exe), optional
//   KSV80_MODULES   a --modules folder, optional
// The server keeps its token in a configuration folder of the test's own
// (XDG_CONFIG_HOME), removed when it stops: no test writes the user's.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

// A configuration folder for a server (or several runs of one).
export function configFolder() {
  return mkdtempSync(join(tmpdir(), 'ksv80-config-'));
}

// The server's command and the environment it runs in.
export function serverCommand(args, config) {
  const exe = process.env.KSV80_COCKPIT;
  if (!exe) throw new Error('KSV80_COCKPIT names no server executable');
  const all = [...args];
  if (process.env.KSV80_MODULES) all.push('--modules', process.env.KSV80_MODULES);
  const runner = process.env.KSV80_RUNNER;
  return {
    command: runner || exe,
    args: runner ? [exe, ...all] : all,
    env: { ...process.env, XDG_CONFIG_HOME: config },
  };
}

export async function startServer(extraArgs = [], { config } = {}) {
  const ownConfig = !config;
  const folder = config || configFolder();
  const { command, args, env } = serverCommand(['--port', '0', ...extraArgs], folder);
  const child = spawn(command, args, { env });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address within 60 s; stderr: ${stderr}`)), 60000);
    lines.once('line', (line) => { clearTimeout(timer); resolve(line.trim()); });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code} before its address: ${stderr}`));
    });
  });
  const address = /^(http:\/\/127\.0\.0\.1:(\d+)\/)\?token=([A-Za-z0-9._~-]+)$/.exec(url);
  if (!address) throw new Error(`first line is not the address with its token: ${url}`);
  const removeConfig = () => { if (ownConfig) rmSync(folder, { recursive: true, force: true }); };
  return {
    url,                 // the page's address, with ?token=
    base: address[1],    // http://127.0.0.1:PORT/
    port: Number(address[2]),
    token: address[3],
    config: folder,
    pid: child.pid,
    stderr: () => stderr,
    alive: () => child.exitCode === null && child.signalCode === null,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return removeConfig();
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await exited;
      removeConfig();
    },
  };
}

// JSON helpers against a server: every request carries its token.
export function client(server) {
  const base = server.base;
  const auth = { Authorization: `Bearer ${server.token}` };
  return {
    async get(path, headers = {}) {
      const r = await fetch(new URL(path, base), { headers: { ...auth, ...headers } });
      return { status: r.status, text: await r.text(), headers: r.headers };
    },
    async getJson(path) {
      const r = await fetch(new URL(path, base), { headers: auth });
      if (!r.ok) throw new Error(`${path}: ${r.status} ${await r.text()}`);
      return r.json();
    },
    async post(path, body, headers = { 'Content-Type': 'application/json' }) {
      const r = await fetch(new URL(path, base), {
        method: 'POST', headers: { ...auth, ...headers },
        body: typeof body === 'string' ? body : JSON.stringify(body),
      });
      return { status: r.status, text: await r.text() };
    },
    async postJson(path, body) {
      const r = await this.post(path, body);
      if (r.status !== 200) throw new Error(`${path}: ${r.status} ${r.text}`);
      return JSON.parse(r.text);
    },
  };
}

// Waits until check() gives a truthy value (which it returns), or fails.
// Everything a request could have changed: every token, the recent key
// events, the windows shown, the pause and the state.
export async function snapshot(api) {
  const names = await api.getJson('api/names');
  const ids = names.tokens.map((t) => t.id);
  const tokens = {};
  for (let i = 0; i < ids.length; i += 40)
    Object.assign(tokens, await api.getJson(`api/tokens?ids=${ids.slice(i, i + 40).join(',')}`));
  const events = await api.getJson('api/events');
  const windows = await api.getJson('api/windows');
  const layout = await api.getJson('api/layout');
  return { tokens, events, windows, paused: layout.paused, state: layout.state };
}

export async function until(check, what, timeoutMs = 10000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}
