// The cockpit as the browser tests see it: the server started, Debian's
// Chromium on its page, and helpers to read and work the gauges.
import { startServer, client } from './server.mjs';
import { openBrowser } from './browser.mjs';

export async function openCockpit() {
  const server = await startServer();
  const api = client(server);
  let browser;
  let page;
  const pageErrors = [];
  try {
    browser = await openBrowser();
    page = await browser.newPage({ viewport: { width: 1400, height: 1100 } });
    page.on('pageerror', (e) => pageErrors.push(e.message));
    await page.goto(server.url);
  } catch (e) {
    await browser?.close();
    await server.stop();
    throw e;
  }

  const token = async (id) => (await api.getJson(`api/tokens?ids=${id}`))[id];

  // The page point over a gauge's pixel (gx, gy), by the gauge element's box.
  async function at(name, gx, gy) {
    const el = page.locator(`[data-gauge="${name}"]`);
    const box = await el.boundingBox();
    const size = await el.evaluate((c) => ({ w: c.width, h: c.height }));
    return { x: box.x + ((gx + 0.5) * box.width) / size.w, y: box.y + ((gy + 0.5) * box.height) / size.h };
  }

  // The gauge's pixels on the page, as a short digest.
  function canvasDigest(name) {
    return page.evaluate((n) => {
      const c = document.querySelector(`[data-gauge="${n}"]`);
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let h = 2166136261;
      for (let i = 0; i < d.length; i += 1) h = Math.imul(h ^ d[i], 16777619);
      return h >>> 0;
    }, name);
  }

  const shown = (name) => page.evaluate((n) => window.ksv80.panel.gauges.get(n).shown, name);

  async function click(name, gx, gy) {
    const p = await at(name, gx, gy);
    await page.mouse.click(p.x, p.y);
  }

  async function close() {
    await browser.close();
    await server.stop();
  }

  return { server, api, browser, page, pageErrors, token, at, canvasDigest, shown, click, close };
}

// The gauges of NAMES whose pixels on PAGE differ from the server's own
// picture of them (api/gauge.png).
export function gaugesUnlikeServer(page, names) {
  return page.evaluate(async (list) => {
    const bad = [];
    for (const n of list) {
      const c = document.querySelector(`[data-gauge="${n}"]`);
      const blob = await (await fetch(`api/gauge.png?name=${encodeURIComponent(n)}`)).blob();
      const bitmap = await createImageBitmap(blob);
      const o = new OffscreenCanvas(bitmap.width, bitmap.height);
      o.getContext('2d').drawImage(bitmap, 0, 0);
      const want = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
      const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      if (want.length !== got.length || want.some((v, i) => v !== got[i])) bad.push(n);
    }
    return bad;
  }, names);
}
