// The token inspector: search the model's tokens by number or name, watch
// and set them, and read the last key events.
import { getJson, postJson } from './api.js';

const POLL_MS = 250;

export class Inspector {
  constructor(root, names, onError, settings = { watched: [] }, save = () => {}) {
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
    this.events = root.querySelector('#events');
    this.search.addEventListener('input', () => this.find());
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
      li.title = `${t.unit}, ${t.min} to ${t.max}`;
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
    input.title = 'Enter sets the token';
    input.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || input.value === '') return;
      postJson('api/tokens', { [id]: Number(input.value) }).catch(this.onError);
    });
    const cells = [String(id), t ? t.name : '', ''].map((text) => {
      const td = document.createElement('td');
      td.textContent = text;
      return td;
    });
    cells[2].className = 'value';
    const set = document.createElement('td');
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
    tr.append(...cells, set, dropCell);
    this.watch.append(tr);
    if (!this.root.hidden) this.poll();
  }

  async poll() {
    try {
      if (this.watched.length) {
        const values = await getJson(`api/tokens?ids=${this.watched.join(',')}`);
        for (const tr of this.watch.children) {
          const v = values[tr.dataset.token];
          tr.querySelector('.value').textContent = Number.isInteger(v) ? v : Number(v).toFixed(3);
        }
      }
      const events = await getJson('api/events');
      this.events.replaceChildren(...events.slice(-20).map((e) => {
        const li = document.createElement('li');
        const meaning = this.eventName.get(e.id);
        li.textContent = `${e.id} ${meaning ? meaning.name : ''} ${e.value}`;
        return li;
      }));
    } catch (err) {
      this.onError(err);
    }
  }
}
