// A game controller's axes on the three thrust levers, through the browser's
// Gamepad interface. The mapping (which axis drives which lever, reversed or
// not) is kept per browser; an axis that is not moved sends nothing, so the
// mouse and the keys work the levers as well.
import { postJson } from './api.js';

const ENGINES = ['left', 'middle', 'right'];
const THROTTLE_TOP = 16384;
// Sent at most once a frame, and only for a move of more than this share of travel.
const DEAD = 0.004;

// The mapping as kept: for each engine the axis number (or -1 for none), and
// whether the axes run reversed (most throttle axes give -1 at full thrust).
export function defaultMapping() {
  return { axes: [-1, -1, -1], reversed: true };
}

export class Gamepads {
  // FRAME_RATE: the server's frames per second (its layout's frame_rate).
  constructor(names, settings, save, onError, dialog, frameRate) {
    this.sendMs = 1000 / frameRate;
    this.settings = settings;
    this.save = save;
    this.onError = onError;
    this.dialog = dialog;
    this.event = new Map(names.events.map((e) => [e.name, e.id]));
    if (!settings.gamepad) settings.gamepad = defaultMapping();
    this.sent = [null, null, null];  // the lever value last sent (or read first), per engine
    this.last = 0;
    this.busy = false;
    window.addEventListener('gamepadconnected', () => this.fillDialog());
    window.addEventListener('gamepaddisconnected', () => this.fillDialog());
    this.fillDialog();
    const tick = () => {
      this.poll();
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  // The first controller connected.
  pad() {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter(Boolean) : [];
    return pads[0] || null;
  }

  fillDialog() {
    const pad = this.pad();
    const status = this.dialog.querySelector('.pad');
    status.textContent = pad ? `${pad.id} (${pad.axes.length} axes)` : 'No controller: connect one and move an axis.';
    const axes = pad ? pad.axes.length : 0;
    const mapping = this.settings.gamepad;
    const rows = this.dialog.querySelector('tbody');
    rows.replaceChildren(...ENGINES.map((side, i) => {
      const tr = document.createElement('tr');
      const label = document.createElement('th');
      label.textContent = `Thrust lever ${i + 1}`;
      const select = document.createElement('select');
      select.dataset.engine = side;
      select.append(new Option('none', '-1'));
      for (let a = 0; a < Math.max(axes, mapping.axes[i] + 1); ++a) select.append(new Option(`axis ${a}`, String(a)));
      select.value = String(mapping.axes[i]);
      select.addEventListener('change', () => {
        mapping.axes[i] = Number(select.value);
        this.sent[i] = null;
        this.save();
      });
      const td = document.createElement('td');
      td.append(select);
      tr.append(label, td);
      return tr;
    }));
    const reversed = this.dialog.querySelector('#gamepad-reversed');
    reversed.checked = mapping.reversed;
    reversed.onchange = () => {
      mapping.reversed = reversed.checked;
      this.sent = [null, null, null];
      this.save();
    };
  }

  // A lever's value from an axis at -1..1.
  lever(axis) {
    const share = this.settings.gamepad.reversed ? (1 - axis) / 2 : (1 + axis) / 2;
    return Math.round(Math.min(1, Math.max(0, share)) * THROTTLE_TOP);
  }

  async poll() {
    const pad = this.pad();
    if (!pad || this.busy || performance.now() - this.last < this.sendMs) return;
    const mapping = this.settings.gamepad;
    const sends = [];
    for (const [i, side] of ENGINES.entries()) {
      const a = mapping.axes[i];
      if (a < 0 || a >= pad.axes.length) continue;
      const v = this.lever(pad.axes[a]);
      const before = this.sent[i];
      // The first reading only notes where the axis stands.
      if (before !== null && Math.abs(v - before) <= DEAD * THROTTLE_TOP) continue;
      this.sent[i] = v;
      if (before !== null) sends.push([side, v]);
    }
    if (!sends.length) return;
    this.busy = true;
    this.last = performance.now();
    try {
      for (const [side, v] of sends)
        await postJson('api/events', { id: this.event.get(`throttle_${side}_set`), value: v });
    } catch (err) {
      this.onError(err);
    } finally {
      this.busy = false;
    }
  }
}
