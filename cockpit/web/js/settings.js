// What the pilot set on this browser's pages, kept between visits: the scale,
// where each window stands and how large, the tokens watched. Kept per
// browser for the cockpit's address, with the game controller's mapping (its port: a fixed --port keeps them
// from one run of the server to the next).
const KEY = 'ksv80.cockpit';

export function loadSettings() {
  let kept = {};
  try {
    kept = JSON.parse(localStorage.getItem(KEY) || '{}') || {};
  } catch { /* unreadable: start afresh */ }
  return {
    scale: typeof kept.scale === 'string' ? kept.scale : 'fit',
    windows: kept.windows && typeof kept.windows === 'object' ? kept.windows : {},
    watched: Array.isArray(kept.watched) ? kept.watched.filter(Number.isInteger) : [],
    inspector: kept.inspector === true,
    gamepad: kept.gamepad && Array.isArray(kept.gamepad.axes) && kept.gamepad.axes.length === 3
      ? { axes: kept.gamepad.axes.map((a) => (Number.isInteger(a) ? a : -1)), reversed: kept.gamepad.reversed !== false }
      : null,
  };
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(KEY, JSON.stringify(settings));
  } catch { /* storage full or refused: the settings last this visit */ }
}
