// Starts the cockpit server for a test and stops it afterwards. The command
// comes from the environment the test runner (ctest) sets:
//   KSV80_COCKPIT   the server's executable
//   KSV80_RUNNER    a program to run it with (tests/wine-run for the .exe), optional
//   KSV80_MODULES   a --modules folder, optional
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export async function startServer(extraArgs = []) {
  const exe = process.env.KSV80_COCKPIT;
  if (!exe) throw new Error('KSV80_COCKPIT names no server executable');
  const args = ['--port', '0', ...extraArgs];
  if (process.env.KSV80_MODULES) args.push('--modules', process.env.KSV80_MODULES);
  const runner = process.env.KSV80_RUNNER;
  const child = runner ? spawn(runner, [exe, ...args]) : spawn(exe, args);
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
  if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(url)) throw new Error(`first line is not the address: ${url}`);
  return {
    url,
    pid: child.pid,
    stderr: () => stderr,
    alive: () => child.exitCode === null && child.signalCode === null,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await exited;
    },
  };
}

// JSON helpers against a server.
export function client(base) {
  return {
    async get(path) {
      const r = await fetch(new URL(path, base));
      return { status: r.status, text: await r.text(), headers: r.headers };
    },
    async getJson(path) {
      const r = await fetch(new URL(path, base));
      if (!r.ok) throw new Error(`${path}: ${r.status} ${await r.text()}`);
      return r.json();
    },
    async post(path, body, headers = { 'Content-Type': 'application/json' }) {
      const r = await fetch(new URL(path, base), {
        method: 'POST', headers, body: typeof body === 'string' ? body : JSON.stringify(body),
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
