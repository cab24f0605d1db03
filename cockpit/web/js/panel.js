// The windows of the layout and their gauges: one element per window
// (data-window="NN") holding one canvas per gauge (data-gauge="NAME") whose
// box is exactly the gauge's drawn pixels.
import { getBlob } from './api.js';

export class Panel {
  constructor(desk, layout) {
    this.desk = desk;
    this.layout = layout;
    this.windows = new Map();   // id -> element
    this.gauges = new Map();    // name -> { canvas, info, shown }
    this.scale = 1;
    this.drawn = [];            // { name, version, at }: the page's record of its draws
    for (const w of layout.windows) {
      const el = document.createElement('div');
      el.className = 'window';
      el.dataset.window = w.id;
      el.hidden = !w.visible;
      el.style.backgroundImage = `url("api/window.png?window=${w.id}")`;
      el.setAttribute('aria-label', w.title);
      const title = document.createElement('span');
      title.className = 'title';
      title.textContent = `${w.title} (Shift+${w.index + 1})`;
      el.append(title);
      this.windows.set(w.id, el);
      desk.append(el);
    }
    for (const g of layout.gauges) {
      const canvas = document.createElement('canvas');
      canvas.className = 'gauge';
      canvas.dataset.gauge = g.name;
      canvas.width = g.pixel_width;
      canvas.height = g.pixel_height;
      this.windows.get(g.window).append(canvas);
      this.gauges.set(g.name, { canvas, info: g, shown: 0, wanted: 0, busy: null });
    }
  }

  window(id) { return this.windows.get(id); }
  visible(id) { return !this.windows.get(id).hidden; }

  setWindows(visibility) {
    for (const [id, shown] of Object.entries(visibility)) {
      const el = this.windows.get(id);
      if (el) el.hidden = !shown;
      const button = document.querySelector(`[data-window-button="${id}"]`);
      if (button) button.setAttribute('aria-pressed', String(Boolean(shown)));
    }
  }

  // Scale 'fit': the largest visible window fits the desk. Each window then
  // stands where its position (0..8, rows of three from the top left) puts it.
  applyScale(choice) {
    const width = this.desk.clientWidth;
    const height = this.desk.clientHeight;
    let scale = Number(choice);
    if (choice === 'fit') {
      const visible = this.layout.windows.filter((w) => this.visible(w.id));
      scale = Math.min(1, ...visible.map((w) => Math.min(width / w.width, height / w.height)));
      if (!Number.isFinite(scale) || scale <= 0) scale = 1;
    }
    this.scale = scale;
    for (const w of this.layout.windows) {
      const el = this.windows.get(w.id);
      const col = w.position % 3;
      const row = Math.floor(w.position / 3);
      const ww = w.width * scale;
      const wh = w.height * scale;
      el.style.width = `${ww}px`;
      el.style.height = `${wh}px`;
      el.style.left = `${Math.max(0, ((width - ww) * col) / 2)}px`;
      el.style.top = `${Math.max(0, ((height - wh) * row) / 2)}px`;
    }
    for (const { canvas, info } of this.gauges.values()) {
      canvas.style.left = `${info.x * scale}px`;
      canvas.style.top = `${info.y * scale}px`;
      canvas.style.width = `${info.width * scale}px`;
      canvas.style.height = `${info.height * scale}px`;
    }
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
