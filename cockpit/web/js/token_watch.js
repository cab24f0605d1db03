// The token inspector: search the model's tokens by number or name, watch
// and set them (each shown raw, in the model's unit, and as the gauges show
// it), and read the key events sent, grouped with their counts. Events sent
// again every frame (the overhead re-asserts its switches) are folded away
// unless asked for; the list can be paused.
import { getJson, postJson } from './api.js';

const POLL_MS = 250;
const GROUPS_KEPT = 300;
const GROUPS_SHOWN = 40;

// A number as a person reads it: whole numbers as they are, others with at
// most three decimals.
function readable(v) {
  if (v === null || v === undefined) return '';
  if (Number.isInteger(v)) return String(v);
  return String(Number(Number(v).toFixed(3)));
}

export class Inspector {
  // FRAME_RATE: the server's frames per second (its layout's frame_rate).
  constructor(root, names, onError, frameRate, settings = { watched: [] }, save = () => {}) {
    // A group sent in this many frames in a row, up to the latest, is a
    // re-assertion every frame (a second of frames).
    this.repeatFrames = frameRate;
    this.root = root;
    this.names = names;
    this.tokenName = new Map(names.tokens.map((t) => [t.id, t]));
    this.eventName = new Map(names.events.map((e) => [e.id, e]));
    this.onError = onError;
    this.watched = [];
    this.timer = 0;
    this.search = root.querySelector('#token-search');
    this.results = root.querySelector('#token-results');
    this.watch = root.querySelector('#watch tbody');
    this.events = root.querySelector('#events tbody');
    this.everyFrame = root.querySelector('#every-frame');
    this.everyFrameCount = root.querySelector('#every-frame-count');
    this.pauseButton = root.querySelector('#events-pause');
    this.paused = false;
    this.groups = new Map();  // "id:value" -> { id, value, count, lastFrame, lastSeq, streak }
    this.after = 0;           // the last event's seq the page has
    this.frame = 0;           // the newest frame an event came from
    this.search.addEventListener('input', () => this.find());
    this.everyFrame.addEventListener('change', () => this.showEvents());
    this.pauseButton.addEventListener('click', () => {
      this.paused = !this.paused;
      this.pauseButton.setAttribute('aria-pressed', String(this.paused));
      this.pauseButton.textContent = this.paused ? 'Go on' : 'Pause';
      this.showEvents();
    });
    root.querySelector('#events-clear').addEventListener('click', () => {
      this.groups.clear();
      this.showEvents(true);
    });
    this.settings = settings;
    this.save = save;
    for (const id of settings.watched) if (this.tokenName.has(id)) this.add(id, false);
  }

  open(on) {
    this.root.hidden = !on;
    clearInterval(this.timer);
    if (on) {
      this.find();
      this.poll();
      this.timer = setInterval(() => this.poll(), POLL_MS);
    }
  }

  find() {
    const q = this.search.value.trim().toLowerCase();
    const hits = this.names.tokens.filter((t) =>
      !q || String(t.id).startsWith(q) || t.name.toLowerCase().includes(q)).slice(0, 60);
    this.results.replaceChildren(...hits.map((t) => {
      const li = document.createElement('li');
      li.textContent = `${t.id} ${t.name}`;
      li.title = `${t.unit}, ${t.min} to ${t.max}` + (t.shown ? `; shown in ${t.shown.unit}` : '');
      li.addEventListener('click', () => this.add(t.id));
      return li;
    }));
  }

  add(id, keep = true) {
    if (this.watched.includes(id)) return;
    this.watched.push(id);
    if (keep) {
      this.settings.watched = [...this.watched];
      this.save();
    }
    const t = this.tokenName.get(id);
    const tr = document.createElement('tr');
    tr.dataset.token = id;
    const input = document.createElement('input');
    input.type = 'number';
    input.step = 'any';
    input.placeholder = 'set';
    input.title = `Enter sets the token (in ${t ? t.unit : 'its unit'})`;
    input.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || input.value === '') return;
      postJson('api/tokens', { [id]: Number(input.value) }).catch(this.onError);
    });
    const name = document.createElement('td');
    name.className = 'name';
    name.textContent = `${id} ${t ? t.name : ''}`;
    name.title = t ? `${t.name}: ${t.unit}, ${t.min} to ${t.max}` : '';
    const value = document.createElement('td');
    value.className = 'value';
    value.title = t ? t.unit : '';
    const shown = document.createElement('td');
    shown.className = 'shown';
    if (t && t.shown) shown.title = `as the gauges show it, in ${t.shown.unit}`;
    const set = document.createElement('td');
    set.className = 'set';
    set.append(input);
    const drop = document.createElement('button');
    drop.type = 'button';
    drop.className = 'unwatch';
    drop.textContent = '\u00d7';
    drop.title = 'Watch no more';
    drop.addEventListener('click', () => {
      this.watched = this.watched.filter((w) => w !== id);
      this.settings.watched = [...this.watched];
      this.save();
      tr.remove();
    });
    const dropCell = document.createElement('td');
    dropCell.append(drop);
    tr.append(name, value, shown, set, dropCell);
    this.watch.append(tr);
    if (!this.root.hidden) this.poll();
  }

  // The value in the gauges' unit, from the model's table.
  shownValue(id, v) {
    const t = this.tokenName.get(id);
    if (!t || !t.shown || typeof v !== 'number') return '';
    return `${readable(v * t.shown.scale + t.shown.offset)} ${t.shown.unit}`;
  }

  async poll() {
    try {
      if (this.watched.length) {
        const values = await getJson(`api/tokens?ids=${this.watched.join(',')}`);
        for (const tr of this.watch.children) {
          const id = Number(tr.dataset.token);
          const v = values[tr.dataset.token];
          tr.querySelector('.value').textContent = readable(v);
          tr.querySelector('.shown').textContent = this.shownValue(id, v);
        }
      }
      const events = await getJson(`api/events?after=${this.after}`);
      // A server started again counts from the start: the page starts over.
      if (events.length && events[0].seq <= this.after) this.groups.clear();
      for (const e of events) this.note(e);
      if (events.length) this.after = events.at(-1).seq;
      this.showEvents();
    } catch (err) {
      this.onError(err);
    }
  }

  note(e) {
    const key = `${e.id}:${e.value}`;
    let g = this.groups.get(key);
    if (!g) {
      g = { id: e.id, value: e.value, count: 0, lastFrame: -2, lastSeq: 0, streak: 0 };
      this.groups.set(key, g);
    }
    g.count += 1;
    if (e.frame === g.lastFrame + 1) g.streak += 1;
    else if (e.frame !== g.lastFrame) g.streak = 1;
    g.lastFrame = e.frame;
    g.lastSeq = e.seq;
    this.frame = Math.max(this.frame, e.frame);
    if (this.groups.size > GROUPS_KEPT) {
      const oldest = [...this.groups.entries()].sort((a, b) => a[1].lastSeq - b[1].lastSeq)[0];
      this.groups.delete(oldest[0]);
    }
  }

  // Sent in every frame for a second, up to the latest frame.
  repeated(g) {
    return g.streak >= this.repeatFrames && g.lastFrame >= this.frame - 1;
  }

  showEvents(force = false) {
    if (this.paused && !force) return;
    const all = [...this.groups.values()].sort((a, b) => b.lastSeq - a.lastSeq);
    const repeated = all.filter((g) => this.repeated(g));
    this.everyFrameCount.textContent = String(repeated.length);
    const shown = this.everyFrame.checked ? all : all.filter((g) => !this.repeated(g));
    this.events.replaceChildren(...shown.slice(0, GROUPS_SHOWN).map((g) => {
      const tr = document.createElement('tr');
      tr.dataset.event = g.id;
      if (this.repeated(g)) tr.className = 'every-frame';
      const meaning = this.eventName.get(g.id);
      const cells = [String(g.id), meaning ? meaning.name : '', String(g.value), `\u00d7${g.count}`,
        String(g.lastFrame)];
      tr.append(...cells.map((text, i) => {
        const td = document.createElement('td');
        td.textContent = text;
        td.className = ['id', 'name', 'value', 'count', 'frame'][i];
        if (i === 1 && meaning) td.title = meaning.what;
        return td;
      }));
      return tr;
    }));
  }
}
