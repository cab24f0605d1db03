// The keys a simmer of the simulator reaches for: flaps, gear, brakes, air
// brake and throttles, sent to the cockpit as the key events its levers send.
// ? shows them (the help overlay); Shift+1, Shift+2, ... toggle the windows
// (main.js).
import { getJson, postJson } from './api.js';

// Throttle steps per key press (F2, F3; held, the key repeats).
const THROTTLE_STEP = 16384 / 32;
const THROTTLE_TOP = 16384;
const ENGINES = ['left', 'middle', 'right'];

// Each key: what it shows in the help and what it does.
export const KEYS = [
  { key: 'F1', what: 'throttles to idle', code: 'F1', throttle: () => 0 },
  { key: 'F2', what: 'throttles back a step (hold to keep going)', code: 'F2', throttle: (v) => v - THROTTLE_STEP },
  { key: 'F3', what: 'throttles up a step (hold to keep going)', code: 'F3', throttle: (v) => v + THROTTLE_STEP },
  { key: 'F4', what: 'throttles to full', code: 'F4', throttle: () => THROTTLE_TOP },
  { key: 'F5', what: 'flaps fully up', code: 'F5', events: ['flaps_up', 'flaps_up', 'flaps_up'] },
  { key: 'F6', what: 'flaps one detent up', code: 'F6', events: ['flaps_up'] },
  { key: 'F7', what: 'flaps one detent down', code: 'F7', events: ['flaps_down'] },
  { key: 'F8', what: 'flaps fully down', code: 'F8', events: ['flaps_down', 'flaps_down', 'flaps_down'] },
  { key: 'G', what: 'gear up or down (it stays down on the ground)', code: 'KeyG', events: ['gear_toggle'] },
  { key: 'Ctrl+.', what: 'parking brake set or released', code: 'Period', ctrl: true, events: ['parking_brake_toggle'] },
  { key: '/', what: 'air brake out or in', code: 'Slash', events: ['air_brake_toggle'] },
];

export class Keys {
  constructor(names, onError, help) {
    this.onError = onError;
    this.help = help;
    this.event = new Map(names.events.map((e) => [e.name, e.id]));
    this.token = new Map(names.tokens.map((t) => [t.name, t.id]));
    this.queue = Promise.resolve();  // key actions, in order
    this.fillHelp();
    document.addEventListener('keydown', (e) => this.down(e));
  }

  fillHelp() {
    const rows = [...KEYS.map((k) => [k.key, k.what]),
      ['Shift+1, Shift+2, ...', 'show or hide window 00, 01, ...'], ['?', 'this help; Esc closes it']];
    const table = this.help.querySelector('tbody');
    table.replaceChildren(...rows.map(([key, what]) => {
      const tr = document.createElement('tr');
      const k = document.createElement('th');
      const kbd = document.createElement('kbd');
      kbd.textContent = key;
      k.append(kbd);
      const w = document.createElement('td');
      w.textContent = what;
      tr.append(k, w);
      return tr;
    }));
    this.help.querySelector('.close').addEventListener('click', () => { this.help.hidden = true; });
  }

  down(e) {
    if (e.target.closest && e.target.closest('input, select, textarea')) return;
    if (e.key === 'Escape' && !this.help.hidden) {
      this.help.hidden = true;
      return;
    }
    if (e.key === '?' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      this.help.hidden = !this.help.hidden;
      return;
    }
    if (e.altKey || e.metaKey || e.shiftKey) return;
    const k = KEYS.find((c) => c.code === e.code && Boolean(c.ctrl) === e.ctrlKey);
    if (!k) return;
    e.preventDefault();  // F5 reloads, F1 opens the browser's help: not here
    this.queue = this.queue.then(() => this.act(k)).catch(this.onError);
  }

  async act(k) {
    if (k.events) {
      for (const name of k.events) await postJson('api/events', { id: this.event.get(name), value: 0 });
      return;
    }
    const ids = ENGINES.map((side) => this.token.get(`throttle_${side}`));
    const values = await getJson(`api/tokens?ids=${ids.join(',')}`);
    const sent = [];
    for (const [i, side] of ENGINES.entries()) {
      const v = Math.round(Math.min(THROTTLE_TOP, Math.max(0, k.throttle(values[ids[i]]))));
      await postJson('api/events', { id: this.event.get(`throttle_${side}_set`), value: v });
      sent.push(v);
    }
    // The model takes key events at its next step: the next key (a held F2
    // or F3 repeats faster than the steps) reads the levers once they stand
    // where these events put them, or after a moment (paused, say), so the
    // three never step from different readings.
    const until = performance.now() + 300;
    for (;;) {
      const now = await getJson(`api/tokens?ids=${ids.join(',')}`);
      if (ids.every((id, i) => now[id] === sent[i]) || performance.now() > until) break;
      await new Promise((r) => setTimeout(r, 15));
    }
  }
}
