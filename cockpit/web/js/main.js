// The live cockpit: the layout's windows with their gauges, kept current by
// one long poll per frame that names what changed. /?window=NN shows one
// window alone and /?gauge=NAME one gauge, each filling the viewport (for a
// second monitor or a tablet).
import { getJson, postJson } from './api.js';
import { Panel } from './panel.js';
import { loadSettings, saveSettings } from './settings.js';
import { Mouse } from './mouse.js';
import { Sounds } from './sounds.js';
import { Inspector } from './token_watch.js';
import { Keys } from './keys.js';
import { Gamepads } from './gamepad.js';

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

// Which page this is: the cockpit, one window or one gauge.
function pageView() {
  const q = new URLSearchParams(window.location.search);
  if (q.has('window')) return { window: q.get('window').padStart(2, '0') };
  if (q.has('gauge')) return { gauge: q.get('gauge') };
  return {};
}

// Links to every window's and gauge's page, for a page that names none of them.
function pageLinks(layout) {
  const links = [...layout.windows.map((w) => [`?window=${w.id}`, `${w.title} (window ${w.id})`]),
    ...layout.gauges.map((g) => [`?gauge=${encodeURIComponent(g.name)}`, g.name])];
  return links.map(([href, text]) => {
    const a = document.createElement('a');
    a.href = href;
    a.textContent = text;
    return a;
  });
}

async function main() {
  dropTokenFromAddress();
  const view = pageView();
  const alone = view.window !== undefined || view.gauge !== undefined;
  const [layout, names] = await Promise.all([getJson('api/layout'), getJson('api/names')]);
  const settings = loadSettings();
  const save = () => saveSettings(settings);
  document.body.classList.toggle('alone', alone);
  // Behind the windows' pictures: the server's panel grey.
  document.documentElement.style.setProperty('--panel-grey', layout.panel_grey);

  const known = view.window !== undefined ? layout.windows.some((w) => w.id === view.window)
    : view.gauge !== undefined ? layout.gauges.some((g) => g.name === view.gauge) : true;
  if (!known) {
    const notice = $('#notice');
    notice.hidden = false;
    notice.replaceChildren(`This cockpit has no ${view.window !== undefined ? `window ${view.window}` :
      `gauge ${view.gauge}`}. Its pages: `, ...pageLinks(layout));
    throw new Error(`no ${view.window !== undefined ? 'window' : 'gauge'} ${view.window ?? view.gauge}`);
  }

  const toggleWindow = (id, shown = !panel.visible(id)) =>
    postJson('api/windows', { [id]: shown })
      .then((visibility) => { panel.setWindows(visibility); rescale(); showNotice(); })
      .catch(showError);
  const panel = new Panel($('#desk'), layout,
    { view, settings, save, onClose: (id) => toggleWindow(id, false) });
  const sounds = new Sounds();
  new Mouse(panel, $('#tooltip'), showError, layout.frame_rate);
  const inspector = new Inspector($('#inspector'), names, showError, layout.frame_rate, settings, save);
  const event = (name) => names.events.find((e) => e.name === name)?.id;
  const keysHelp = $('#keys-help');
  new Keys(names, showError, keysHelp);
  $('#keys-button').addEventListener('click', () => { keysHelp.hidden = !keysHelp.hidden; });
  const padDialog = $('#gamepad-dialog');
  const gamepads = new Gamepads(names, settings, save, showError, padDialog, layout.frame_rate);
  $('#gamepad-button').addEventListener('click', () => {
    gamepads.fillDialog();
    padDialog.hidden = !padDialog.hidden;
  });
  padDialog.querySelector('.close').addEventListener('click', () => { padDialog.hidden = true; });

  const page = { panel, played: sounds.played, frame: 0, paused: layout.paused,
    instance: layout.instance, night: false, settings, gamepads };
  window.ksv80 = page;

  for (const { canvas, info } of panel.gauges.values())
    canvas.classList.toggle('lit', LIGHT_GAUGES.has(info.gauge));
  document.addEventListener('pointerdown', () => sounds.unlock(), { capture: true });

  // ---- Scale: Fit (up or down) or a fixed one, kept; a window alone fills the page.
  const scale = $('#scale');
  if ([...scale.options].some((o) => o.value === settings.scale)) scale.value = settings.scale;
  const rescale = () => panel.applyScale(scale.value);
  scale.addEventListener('change', () => {
    // A scale chosen for all windows replaces the sizes the pilot gave some.
    for (const w of Object.values(settings.windows)) delete w.scale;
    settings.scale = scale.value;
    save();
    rescale();
  });
  $('#arrange').addEventListener('click', () => {
    settings.windows = {};
    save();
    rescale();
  });
  window.addEventListener('resize', rescale);
  rescale();

  // ---- Full screen.
  const full = $('#fullscreen');
  full.hidden = !document.fullscreenEnabled;
  full.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(showError);
    else document.documentElement.requestFullscreen().catch(showError);
  });
  document.addEventListener('fullscreenchange', () =>
    full.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement))));

  // ---- Windows: a button each, and Shift+1, Shift+2, ... as in the simulator.
  // A window's or gauge's page whose window is hidden in the cockpit says so.
  const showNotice = () => {
    const notice = $('#notice');
    const hidden = alone && [...panel.windows.values()].every((el) => el.hidden);
    notice.hidden = !hidden;
    if (!hidden) return;
    const w = layout.windows.find((v) => panel.windows.has(v.id));
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = `Show ${w.title}`;
    b.addEventListener('click', () => toggleWindow(w.id, true));
    notice.replaceChildren(`${w.title} is hidden in the cockpit (Shift+${w.index + 1}). `, b);
  };
  for (const w of layout.windows) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = w.title;
    b.title = `Shift+${w.index + 1}`;
    b.dataset.windowButton = w.id;
    b.addEventListener('click', () => toggleWindow(w.id));
    $('#window-buttons').append(b);
  }
  const pages = $('#pages');
  for (const a of pageLinks(layout)) {
    a.target = '_blank';
    pages.append(a);
  }
  panel.setWindows(Object.fromEntries(layout.windows.map((w) => [w.id, w.visible])));
  showNotice();
  document.addEventListener('keydown', (e) => {
    if (!e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.target.closest && e.target.closest('input, select, textarea')) return;
    const m = /^Digit([1-9])$/.exec(e.code);
    const w = m && layout.windows[Number(m[1]) - 1];
    if (!w) return;
    e.preventDefault();
    toggleWindow(w.id);
  });

  // ---- Night: the panel dimmed and its lights on. The view follows the
  // cockpit's panel lighting, as the server tells every page; the box asks
  // for the lighting to change.
  const lightingToggle = event('panel_lighting_toggle');
  const night = $('#night');
  let nightWish = null;  // { on, until }: asked for, not yet seen
  const showNight = (on) => {
    page.night = on;
    if (nightWish && (nightWish.on === on || performance.now() > nightWish.until)) nightWish = null;
    const shown = nightWish ? nightWish.on : on;
    document.body.classList.toggle('night', shown);
    night.checked = shown;
  };
  night.addEventListener('change', async () => {
    const on = night.checked;
    if (on === page.night || lightingToggle === undefined) return;
    nightWish = { on, until: performance.now() + 2000 };
    document.body.classList.toggle('night', on);
    try {
      await postJson('api/events', { id: lightingToggle, value: 0 });
    } catch (err) {
      nightWish = null;
      showNight(page.night);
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
  const openInspector = (on) => {
    inspector.open(on);
    inspectorButton.setAttribute('aria-expanded', String(on));
    settings.inspector = on;
    save();
    rescale();
  };
  inspectorButton.addEventListener('click', () => openInspector(inspector.root.hidden));
  if (settings.inspector && !alone) openInspector(true);

  // ---- One long poll per frame: what changed since the frame the page has.
  // A server of another run (it was restarted) answers with its own
  // instance: the page then starts afresh, layout and every picture.
  let after = 0;
  for (;;) {
    try {
      const f = await getJson(`api/frame?after=${after}&instance=${layout.instance}`);
      if (f.instance !== layout.instance) {
        status.textContent = 'the server was restarted: loading its cockpit';
        window.location.reload();
        return;
      }
      after = f.seq;
      const before = JSON.stringify([...panel.windows.values()].map((w) => w.hidden));
      panel.setWindows(f.windows);
      if (JSON.stringify([...panel.windows.values()].map((w) => w.hidden)) !== before) {
        rescale();
        showNotice();
      }
      showNight(Boolean(f.night));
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
