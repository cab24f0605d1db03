// The pointer over the gauges: presses, holds and drags go to the server's
// mouse engine in the order they happen; over an area at rest the cursor and,
// after a pause, the tooltip are those the server's engine gives.
import { getJson, postJson } from './api.js';

// The server's cursor names (its pointer answer's cursor_name) as CSS cursors.
const CURSORS = {
  up: 'url("cursors/up.svg") 8 1, n-resize',
  down: 'url("cursors/down.svg") 8 15, s-resize',
  left: 'url("cursors/left.svg") 1 8, w-resize',
  right: 'url("cursors/right.svg") 15 8, e-resize',
  hand: 'pointer',
};
const TOOLTIP_DELAY_MS = 600;

// The point of the gauge under the pointer, in the gauge's own pixels.
export function gaugePoint(canvas, event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - box.left) * canvas.width) / box.width),
    y: Math.floor(((event.clientY - box.top) * canvas.height) / box.height),
  };
}

// This page's pointer in the server's mouse engine: its presses, holds and
// drags are its own, whatever other pages do.
function pointerName() {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export class Mouse {
  // FRAME_RATE: the server's frames per second (its layout's frame_rate).
  constructor(panel, tooltip, onError, frameRate) {
    // Questions about the point under a resting pointer go no faster than frames.
    this.hoverIntervalMs = 1000 / frameRate;
    this.tooltip = tooltip;
    this.onError = onError;
    this.pointer = pointerName();
    this.queue = Promise.resolve();  // mouse actions, in order
    this.pendingMove = null;         // the latest move not sent yet
    this.pressed = null;
    this.holding = 0;
    this.hover = { busy: false, next: null, text: '', timer: 0, at: null, last: 0 };
    for (const { canvas } of panel.gauges.values()) this.attach(canvas);
    // A page closed or left during a hold lets go of what it held.
    window.addEventListener('pagehide', () => {
      if (!this.pressed) return;
      fetch('api/mouse', {
        method: 'POST', keepalive: true, headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ gauge: this.pressed, action: 'release', pointer: this.pointer }),
      }).catch(() => {});
    });
  }

  attach(canvas) {
    const name = canvas.dataset.gauge;
    canvas.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      canvas.setPointerCapture(e.pointerId);
      this.hideTooltip();
      this.pressed = name;
      this.send({ gauge: name, action: 'press', ...gaugePoint(canvas, e) });
      // While held, the server hears from this page every second: a hold
      // whose page has gone silent may be taken by another page.
      clearInterval(this.holding);
      this.holding = setInterval(() => {
        if (this.pressed === name) this.send({ gauge: name, action: 'hold' });
      }, 1000);
    });
    canvas.addEventListener('pointermove', (e) => {
      const point = gaugePoint(canvas, e);
      if (this.pressed === name) this.move(name, point);
      else if (!this.pressed) this.hoverAt(name, point, e);
    });
    const release = (e) => {
      if (this.pressed !== name) return;
      this.pressed = null;
      clearInterval(this.holding);
      if (canvas.hasPointerCapture(e.pointerId)) canvas.releasePointerCapture(e.pointerId);
      this.send({ gauge: name, action: 'release', ...gaugePoint(canvas, e) });
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('pointerleave', () => { if (!this.pressed) this.hideTooltip(); });
    // The wheel over an arrow area (a lever's half, a trim's or a knob's
    // arrow) or a lever dragged (the thrust levers) works it a notch at a
    // time, where the server says it does; elsewhere the page scrolls.
    canvas.addEventListener('wheel', (e) => {
      if (canvas.dataset.wheel !== 'yes' || e.deltaY === 0) return;
      e.preventDefault();
      const notches = Math.max(-10, Math.min(10, -Math.sign(e.deltaY) *
        Math.max(1, Math.round(Math.abs(e.deltaMode === 0 ? e.deltaY / 100 : e.deltaY)))));
      this.send({ gauge: name, action: 'wheel', notches, ...gaugePoint(canvas, e) });
    }, { passive: false });
  }

  send(action) {
    this.queue = this.queue
      .then(() => postJson('api/mouse', { ...action, pointer: this.pointer }))
      .catch((err) => this.onError(err));
    return this.queue;
  }

  // Moves coalesce: while one is on its way, only the latest waits.
  move(name, point) {
    const first = this.pendingMove === null;
    this.pendingMove = { gauge: name, action: 'move', ...point };
    if (!first) return;
    this.queue = this.queue
      .then(() => {
        const action = this.pendingMove;
        this.pendingMove = null;
        return postJson('api/mouse', { ...action, pointer: this.pointer });
      })
      .catch((err) => this.onError(err));
  }

  hoverAt(name, point, event) {
    this.hover.at = { x: event.clientX, y: event.clientY };
    this.hover.next = { name, point };
    if (!this.hover.busy) this.askHover();
  }

  async askHover() {
    this.hover.busy = true;
    while (this.hover.next) {
      const wait = this.hover.last + this.hoverIntervalMs - performance.now();
      if (wait > 0) await new Promise((r) => setTimeout(r, wait));
      this.hover.last = performance.now();
      const { name, point } = this.hover.next;  // the latest point, after the wait
      this.hover.next = null;
      try {
        const answer = await getJson(
          `api/pointer?gauge=${encodeURIComponent(name)}&x=${point.x}&y=${point.y}`);
        const canvas = document.querySelector(`[data-gauge="${CSS.escape(name)}"]`);
        canvas.style.cursor = CURSORS[answer.cursor_name] || 'default';
        canvas.dataset.wheel = answer.wheel ? 'yes' : 'no';
        this.restTooltip(answer.tooltip || '');
      } catch (err) {
        this.onError(err);
      }
    }
    this.hover.busy = false;
  }

  // The tooltip shows once the pointer has rested on an area with a text,
  // never while a press, hold or drag is on (an answer about a point asked
  // before the press may come back during it).
  restTooltip(text) {
    if (this.pressed) return;
    if (text === this.hover.text && !this.tooltip.hidden) return;
    this.hideTooltip();
    this.hover.text = text;
    if (!text) return;
    this.hover.timer = setTimeout(() => {
      if (this.pressed) return;
      this.tooltip.textContent = text;
      this.tooltip.hidden = false;
      const { x, y } = this.hover.at;
      this.tooltip.style.left = `${Math.min(x + 12, window.innerWidth - 330)}px`;
      this.tooltip.style.top = `${y + 18}px`;
    }, TOOLTIP_DELAY_MS);
  }

  hideTooltip() {
    clearTimeout(this.hover.timer);
    this.tooltip.hidden = true;
    this.hover.text = '';
  }
}
