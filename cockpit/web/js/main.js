// The live cockpit: the layout's windows with their gauges, kept current by
// one long poll per frame that names what changed.
import { getJson, postJson } from './api.js';
import { Panel } from './panel.js';
import { Mouse } from './mouse.js';
import { Sounds } from './sounds.js';
import { Inspector } from './token_watch.js';

// The panel light glow is the one gauge that gives light: at night it is
// laid over the dimmed panel as light, not dimmed with it.
const LIGHT_GAUGES = new Set(['KSV80_PLG']);

const $ = (selector) => document.querySelector(selector);
const status = $('#status');
function showError(err) {
  status.textContent = String(err.message || err);
  console.error(err);
}

// The page was opened with ?token=...: the server gave it a cookie that
// carries the token from now on, and the address bar, the history and
// bookmarks keep no copy of it.
function dropTokenFromAddress() {
  const url = new URL(window.location.href);
  if (!url.searchParams.has('token')) return;
  url.searchParams.delete('token');
  window.history.replaceState(window.history.state, '', url.pathname + url.search + url.hash);
}

// A gauge whose code crashed is stopped by the server: marked, with its fault.
function markStopped(panel, stopped) {
  for (const [name, g] of panel.gauges) {
    const why = stopped[name];
    g.canvas.classList.toggle('stopped', why !== undefined);
    if (why !== undefined) g.canvas.title = `stopped: ${why}`;
    else if (g.canvas.title.startsWith('stopped: ')) g.canvas.removeAttribute('title');
  }
}

async function main() {
  dropTokenFromAddress();
  const [layout, names] = await Promise.all([getJson('api/layout'), getJson('api/names')]);
  const panel = new Panel($('#desk'), layout);
  const sounds = new Sounds();
  new Mouse(panel, $('#tooltip'), showError);
  const inspector = new Inspector($('#inspector'), names, showError);
  const token = (name) => names.tokens.find((t) => t.name === name)?.id;
  const event = (name) => names.events.find((e) => e.name === name)?.id;

  const page = { panel, played: sounds.played, frame: 0, paused: layout.paused };
  window.ksv80 = page;

  for (const { canvas, info } of panel.gauges.values())
    canvas.classList.toggle('lit', LIGHT_GAUGES.has(info.gauge));
  document.addEventListener('pointerdown', () => sounds.unlock(), { capture: true });

  // ---- Scale.
  const scale = $('#scale');
  const rescale = () => panel.applyScale(scale.value);
  scale.addEventListener('change', rescale);
  window.addEventListener('resize', rescale);
  rescale();

  // ---- Windows: a button each, and Shift+1, Shift+2, ... as in the simulator.
  const toggleWindow = (w) =>
    postJson('api/windows', { [w.id]: !panel.visible(w.id) })
      .then((visibility) => { panel.setWindows(visibility); rescale(); })
      .catch(showError);
  for (const w of layout.windows) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = w.title;
    b.title = `Shift+${w.index + 1}`;
    b.dataset.windowButton = w.id;
    b.addEventListener('click', () => toggleWindow(w));
    $('#window-buttons').append(b);
  }
  panel.setWindows(Object.fromEntries(layout.windows.map((w) => [w.id, w.visible])));
  document.addEventListener('keydown', (e) => {
    if (!e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.target.closest && e.target.closest('input, select, textarea')) return;
    const m = /^Digit([1-9])$/.exec(e.code);
    const w = m && layout.windows[Number(m[1]) - 1];
    if (!w) return;
    e.preventDefault();
    toggleWindow(w);
  });

  // ---- Night: the panel dimmed and its lights on.
  const lighting = token('panel_lighting');
  const lightingToggle = event('panel_lighting_toggle');
  $('#night').addEventListener('change', async (e) => {
    const night = e.target.checked;
    document.body.classList.toggle('night', night);
    if (lighting === undefined || lightingToggle === undefined) return;
    try {
      const on = (await getJson(`api/tokens?ids=${lighting}`))[lighting] !== 0;
      if (on !== night) await postJson('api/events', { id: lightingToggle, value: 0 });
    } catch (err) {
      showError(err);
    }
  });

  // ---- Pause, single step, the model's state.
  const pause = $('#pause');
  const step = $('#step');
  const showPaused = (paused) => {
    page.paused = paused;
    pause.setAttribute('aria-pressed', String(paused));
    pause.textContent = paused ? 'Run' : 'Pause';
    step.disabled = !paused;
  };
  showPaused(layout.paused);
  pause.addEventListener('click', () =>
    postJson('api/control', { paused: !page.paused }).then((c) => showPaused(c.paused), showError));
  step.addEventListener('click', () => postJson('api/control', { step: 1 }).catch(showError));
  const state = $('#state');
  for (const s of layout.states) state.append(new Option(s, s, false, s === layout.state));
  state.addEventListener('change', () =>
    postJson('api/control', { state: state.value }).catch(showError));

  // ---- The token inspector.
  const inspectorButton = $('#inspector-toggle');
  inspectorButton.addEventListener('click', () => {
    const on = inspector.root.hidden;
    inspector.open(on);
    inspectorButton.setAttribute('aria-expanded', String(on));
    rescale();
  });

  // ---- One long poll per frame: what changed since the frame the page has.
  let after = 0;
  for (;;) {
    try {
      const f = await getJson(`api/frame?after=${after}`);
      after = f.seq;
      const before = JSON.stringify([...panel.windows.values()].map((w) => w.hidden));
      panel.setWindows(f.windows);
      if (JSON.stringify([...panel.windows.values()].map((w) => w.hidden)) !== before) rescale();
      for (const s of f.sounds) sounds.play(s);
      await Promise.all(Object.entries(f.gauges).map(([name, v]) => panel.update(name, v)));
      markStopped(panel, f.stopped || {});
      page.frame = f.frame;
      if (f.paused !== page.paused) showPaused(f.paused);
      if (state.value !== f.state) state.value = f.state;
      const stopped = Object.keys(f.stopped || {});
      status.textContent = `frame ${f.frame}${f.paused ? ' (paused)' : ''}` +
        (stopped.length ? ` \u00b7 stopped by a fault: ${stopped.join(', ')}` : '');
    } catch (err) {
      showError(err);
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
}

main().catch(showError);
