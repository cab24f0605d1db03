// The windows of the layout and their gauges: one element per window
// (data-window="NN") holding one canvas per gauge (data-gauge="NAME") whose
// box is exactly the gauge's drawn pixels.
//
// The page shows the whole cockpit, one window alone (view.window) or one
// gauge alone (view.gauge). Alone, the window or gauge fills the viewport,
// up or down, keeping its shape. In the cockpit each window is a panel of its
// own on the desk: moved by its title bar, resized (shape kept) by its corner,
// closed (hidden, as the cockpit's window toggles hide it) by its button;
// where the pilot put each window and how large is kept in settings.
import { getBlob } from './api.js';

// The height of a window's title bar, above its box.
export const BAR_PX = 20;

export class Panel {
  // layout: the server's; view: {} for the cockpit, {window: id} or {gauge: name};
  // settings: {windows: {id: {x, y, scale}}}, kept by the caller (save());
  // onClose(id): the pilot closed the window.
  constructor(desk, layout, { view = {}, settings = { windows: {} }, save = () => {}, onClose = () => {} } = {}) {
    this.desk = desk;
    this.layout = layout;
    this.view = view;
    this.settings = settings;
    this.save = save;
    this.windows = new Map();   // id -> element
    this.gauges = new Map();    // name -> { canvas, info, shown }
    this.scale = 1;
    this.top = 0;               // the z-order of the window last brought forward
    this.drawn = [];            // { name, version, at }: the page's record of its draws
    const alone = this.view.gauge !== undefined;
    for (const w of layout.windows) {
      if (this.view.window !== undefined && w.id !== this.view.window) continue;
      if (alone && !layout.gauges.some((g) => g.name === this.view.gauge && g.window === w.id)) continue;
      const el = document.createElement('div');
      el.className = 'window';
      el.hidden = !w.visible;
      el.setAttribute('aria-label', w.title);
      if (alone) {
        // The gauge alone: its window's element holds it, without the
        // window's picture or size.
        el.classList.add('alone');
      } else {
        el.dataset.window = w.id;
        el.style.backgroundImage = `url("api/window.png?window=${w.id}&instance=${layout.instance}")`;
      }
      if (this.view.window === undefined && !alone) this.addFrame(el, w, onClose);
      this.windows.set(w.id, el);
      desk.append(el);
    }
    for (const g of layout.gauges) {
      if (!this.windows.has(g.window) || (alone && g.name !== this.view.gauge)) continue;
      const canvas = document.createElement('canvas');
      canvas.className = 'gauge';
      canvas.dataset.gauge = g.name;
      canvas.width = g.pixel_width;
      canvas.height = g.pixel_height;
      this.windows.get(g.window).append(canvas);
      this.gauges.set(g.name, { canvas, info: g, shown: 0, wanted: 0, busy: null });
    }
  }

  // The cockpit's window: a title bar to move it by, a close button, and a
  // corner to resize it by.
  addFrame(el, w, onClose) {
    const bar = document.createElement('div');
    bar.className = 'bar';
    const title = document.createElement('span');
    title.className = 'title';
    title.textContent = `${w.title} (Shift+${w.index + 1})`;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = '\u00d7';
    close.title = `Close ${w.title} (Shift+${w.index + 1} shows it again)`;
    close.addEventListener('click', () => onClose(w.id));
    close.addEventListener('pointerdown', (e) => e.stopPropagation());
    bar.append(title, close);
    const grip = document.createElement('div');
    grip.className = 'grip';
    grip.title = 'Drag to resize';
    el.append(bar, grip);
    el.addEventListener('pointerdown', () => this.raise(el), { capture: true });

    // Moving: the window follows the pointer from where the bar was taken.
    this.dragWith(bar, (start) => {
      const x0 = parseFloat(el.style.left) || 0;
      const y0 = parseFloat(el.style.top) || 0;
      return (dx, dy) => this.place(w.id, { x: x0 + dx, y: y0 + dy });
    });
    // Resizing: the window's own scale, its shape kept.
    this.dragWith(grip, () => {
      const s0 = this.windowScale(w);
      return (dx, dy) => {
        const s = Math.max(s0 + dx / w.width, s0 + dy / w.height);
        this.place(w.id, { scale: Math.min(4, Math.max(0.2, s)) });
      };
    });
  }

  dragWith(handle, begin) {
    handle.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      handle.setPointerCapture(e.pointerId);
      const to = begin();
      const x = e.clientX;
      const y = e.clientY;
      const moved = (m) => to(m.clientX - x, m.clientY - y);
      const done = () => {
        handle.removeEventListener('pointermove', moved);
        handle.removeEventListener('pointerup', done);
        handle.removeEventListener('pointercancel', done);
        this.save();
      };
      handle.addEventListener('pointermove', moved);
      handle.addEventListener('pointerup', done);
      handle.addEventListener('pointercancel', done);
    });
  }

  raise(el) {
    this.top += 1;
    el.style.zIndex = String(this.top);
  }

  // A window's place or size as the pilot set it, kept in the settings.
  place(id, change) {
    const kept = { ...(this.settings.windows[id] || {}), ...change };
    this.settings.windows[id] = kept;
    this.layoutWindow(this.layout.windows.find((w) => w.id === id));
  }

  window(id) { return this.windows.get(id); }
  visible(id) { return this.windows.has(id) && !this.windows.get(id).hidden; }

  setWindows(visibility) {
    for (const [id, shown] of Object.entries(visibility)) {
      const el = this.windows.get(id);
      // A window shown comes to the front.
      if (el && el.hidden && shown) this.raise(el);
      if (el) el.hidden = !shown;
      const button = document.querySelector(`[data-window-button="${id}"]`);
      if (button) button.setAttribute('aria-pressed', String(Boolean(shown)));
    }
  }

  // Scale 'fit': the largest visible window fits the desk (up or down). A
  // window resized by the pilot keeps its own scale; one moved keeps its
  // place (inside the desk); the others stand where their position (0..8,
  // rows of three from the top left) puts them.
  applyScale(choice) {
    if (this.view.window !== undefined || this.view.gauge !== undefined) return this.fill();
    const width = this.desk.clientWidth;
    const height = this.desk.clientHeight - BAR_PX;
    let scale = Number(choice);
    if (choice === 'fit') {
      const visible = this.layout.windows.filter((w) => this.visible(w.id));
      scale = Math.min(...visible.map((w) => Math.min(width / w.width, height / w.height)));
      if (!Number.isFinite(scale) || scale <= 0) scale = 1;
    }
    this.scale = scale;
    for (const w of this.layout.windows) this.layoutWindow(w);
  }

  windowScale(w) {
    return this.settings.windows[w.id]?.scale || this.scale;
  }

  layoutWindow(w) {
    const el = this.windows.get(w.id);
    if (!el) return;
    const width = this.desk.clientWidth;
    const height = this.desk.clientHeight - BAR_PX;
    const kept = this.settings.windows[w.id] || {};
    const scale = this.windowScale(w);
    const ww = w.width * scale;
    const wh = w.height * scale;
    let left = Math.max(0, ((width - ww) * (w.position % 3)) / 2);
    let top = BAR_PX + Math.max(0, ((height - wh) * Math.floor(w.position / 3)) / 2);
    // A window moved stays with its bar inside the desk.
    if (kept.x !== undefined) left = Math.min(Math.max(kept.x, 40 - ww), width - 40);
    if (kept.y !== undefined) top = Math.min(Math.max(kept.y, BAR_PX), height);
    el.style.width = `${ww}px`;
    el.style.height = `${wh}px`;
    el.style.left = `${left}px`;
    el.style.top = `${top}px`;
    this.placeGauges(w.id, scale);
  }

  placeGauges(windowId, scale, origin = { x: 0, y: 0 }) {
    for (const { canvas, info } of this.gauges.values()) {
      if (info.window !== windowId) continue;
      canvas.style.left = `${(info.x - origin.x) * scale}px`;
      canvas.style.top = `${(info.y - origin.y) * scale}px`;
      canvas.style.width = `${info.width * scale}px`;
      canvas.style.height = `${info.height * scale}px`;
    }
  }

  // A window or a gauge alone: as large as the viewport lets it, centred.
  fill() {
    const width = this.desk.clientWidth;
    const height = this.desk.clientHeight;
    let box;
    let windowId;
    if (this.view.gauge !== undefined) {
      const g = this.gauges.get(this.view.gauge);
      if (!g) return;
      box = { x: g.info.x, y: g.info.y, width: g.info.width, height: g.info.height };
      windowId = g.info.window;
    } else {
      const w = this.layout.windows.find((v) => v.id === this.view.window);
      if (!w) return;
      box = { x: 0, y: 0, width: w.width, height: w.height };
      windowId = w.id;
    }
    const scale = Math.min(width / box.width, height / box.height);
    this.scale = scale;
    const el = this.windows.get(windowId);
    el.style.width = `${box.width * scale}px`;
    el.style.height = `${box.height * scale}px`;
    el.style.left = `${(width - box.width * scale) / 2}px`;
    el.style.top = `${(height - box.height * scale) / 2}px`;
    this.placeGauges(windowId, scale, box);
  }

  // Fetches the gauge's pixels if the page's are older than version; one
  // fetch per gauge at a time, the newest wish served last.
  async update(name, version) {
    const g = this.gauges.get(name);
    if (!g || version <= g.shown) return;
    g.wanted = Math.max(g.wanted, version);
    if (g.busy) return g.busy;
    g.busy = (async () => {
      while (g.wanted > g.shown) {
        const wanted = g.wanted;
        // Only the boxes that changed since the page's version travel,
        // stacked one under the other in one picture.
        const { blob, headers } = await getBlob(
          `api/gauge.png?name=${encodeURIComponent(name)}&since=${g.shown}`);
        const bitmap = await createImageBitmap(blob);
        const boxes = (headers.get('X-Boxes') || `0,0,${bitmap.width},${bitmap.height}`)
          .split(';').map((b) => b.split(',').map(Number));
        const ctx = g.canvas.getContext('2d');
        let top = 0;
        for (const [x, y, w, h] of boxes) {
          ctx.clearRect(x, y, w, h);
          ctx.drawImage(bitmap, 0, top, w, h, x, y, w, h);
          top += h;
        }
        bitmap.close();
        g.shown = Math.max(wanted, Number(headers.get('X-Frame') || wanted));
        this.drawn.push({ name, version: g.shown, at: performance.now() });
        if (this.drawn.length > 500) this.drawn.shift();
      }
    })().finally(() => { g.busy = null; });
    return g.busy;
  }
}
