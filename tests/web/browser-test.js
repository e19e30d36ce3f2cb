#!/usr/bin/env node
// The browser test of the web build: serves DIST on a loopback port and drives the system's chromium
// (headless, software GL) through the game as a phone's player would, reading the game's trace from
// the console. On level 0 and on a menu level (level 1, after a reload that must keep the save):
// the first level frame is drawn; a touch drag makes the character run and the lift makes a wave; a
// mouse drag does the same; no page error and no WebGL error; game time does not run ahead of real
// time; a screenshot shows the level, not one colour. A replayed input script writes the same trace
// in the browser as the native program (with BRIMVALE_BINARY).
//   node browser-test.js DIST [--chromium PATH] [--shots DIR]
// Prints one line per check and "N passed, N failed"; exits 1 when a check failed.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require(path.join(__dirname, '..', '..', 'web', 'test', 'serve.js'));
const browserStart = require(path.join(__dirname, '..', '..', 'web', 'test', 'browser.js'));

const argv = process.argv.slice(2);
const option = (flag, fallback) => browserStart.option(argv, flag, fallback);
const dist = argv[0];
const chromiumPath = option('--chromium', '/usr/bin/chromium');
const shots = option('--shots', null);
const root = path.resolve(__dirname, '..', '..');
// A loaded machine (CI, the sanitizer suite beside) is slow: waits are for the state, generous.
const WAIT_MS = 90000;

let passed = 0, failed = 0;
const started = Date.now();
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  const at = ((Date.now() - started) / 1000).toFixed(1);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ' (' + detail + ')' : ''} [${at} s]`);
}

// One page of the game with its trace: every console line that is a JSON object with an event.
class GamePage {
  constructor(page) {
    this.page = page;
    this.trace = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => {
      const text = m.text();
      if (m.type() === 'log' && text.startsWith('{')) {
        try {
          const line = JSON.parse(text);
          if (line.event) {
            line.raw = text;
            this.trace.push(line);
            this.waiters = this.waiters.filter((w) => !w(line));
            return;
          }
        } catch (e) { /* not a trace line */ }
      }
      // Chromium reports a WebGL error as a console warning naming WebGL or the GL error.
      if (m.type() === 'error' || (m.type() === 'warning' && /WebGL|GL_[A-Z_]+/.test(text)))
        this.errors.push(`console ${m.type()}: ${text}`);
    });
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
    page.on('crash', () => this.errors.push('the page crashed'));
  }

  // Resolves with the first trace line (from `from` on) that `match` accepts, already there or to come.
  waitFor(match, from = 0, what = 'trace line') {
    const seen = this.trace.slice(from).find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} within ${WAIT_MS / 1000} s`)), WAIT_MS);
      this.waiters.push((line) => {
        if (this.trace.indexOf(line) < from || !match(line)) return false;
        clearTimeout(timer);
        resolve(line);
        return true;
      });
    });
  }

  async open(url) {
    this.trace = [];
    await this.page.goto(url);
  }
}

async function cdpTouch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });
}

// A drag up the floor from the lower middle of the screen, held long enough to run, then lifted.
async function touchDrag(game, cdp, size) {
  const x = size.width * 0.5, y0 = size.height * 0.75;
  await cdpTouch(cdp, 'touchStart', [[x, y0]]);
  for (let i = 1; i <= 8; i++) {
    await cdpTouch(cdp, 'touchMove', [[x, y0 - i * size.height * 0.02]]);
    await game.page.waitForTimeout(30);
  }
  return async () => cdpTouch(cdp, 'touchEnd', []);
}

async function mouseDrag(game, size) {
  const m = game.page.mouse;
  const x = size.width * 0.5, y0 = size.height * 0.75;
  await m.move(x, y0);
  await m.down();
  for (let i = 1; i <= 8; i++) {
    await m.move(x + i * size.width * 0.01, y0 - i * size.height * 0.02);
    await game.page.waitForTimeout(30);
  }
  return async () => m.up();
}

const isRun = (l) => l.event === 'player_state' && l.to === 'Running';
const isWave = (l) => l.event === 'wave_spawned';

// A drag (touch or mouse) makes the character run; the lift makes a wave.
async function dragMakesWave(game, label, drag) {
  try {
    const from = game.trace.length;
    const lift = await drag();
    await game.waitFor(isRun, from, 'run');
    const afterRun = game.trace.length;
    await lift();
    await game.waitFor(isWave, afterRun, 'wave');
    check(`${label}: the character runs and the lift makes a wave`, true);
  } catch (e) {
    check(`${label}: the character runs and the lift makes a wave`, false, e.message);
  }
}

// The page goes out of sight (another tab, the home screen): the game pauses, no game time passes
// while hidden, and it goes on when the page shows again.
async function hiddenPauses(game, cdp, size) {
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  try {
    const from = game.trace.length;
    await setHidden(true);
    const paused = await game.waitFor((l) => l.event === 'paused' && l.paused === true, from, 'pause');
    await game.page.waitForTimeout(1500);
    const whileHidden = game.trace.slice(game.trace.indexOf(paused) + 1).filter((l) => l.event !== 'paused');
    await setHidden(false);
    const resumed = await game.waitFor((l) => l.event === 'paused' && l.paused === false, from, 'resume');
    // The clock as the game resumed against the clock as it paused: the hidden time is not in it.
    const across = resumed.unscaled - paused.unscaled;
    // It plays again: a drag runs.
    const lift = await touchDrag(game, cdp, size);
    await game.waitFor(isRun, game.trace.indexOf(resumed) + 1, 'a run after resuming');
    await lift();
    check('hidden page: the game pauses and goes on when shown', whileHidden.length === 0 && across < 0.5,
          `${whileHidden.length} lines while hidden, ${across.toFixed(3)} s of game time across 1.5 s hidden`);
  } catch (e) {
    check('hidden page: the game pauses and goes on when shown', false, e.message);
  }
}

async function pageChecks(game, label) {
  // Game time never runs ahead of the page's real time since it opened.
  const last = game.trace[game.trace.length - 1];
  const realSeconds = await game.page.evaluate(() => performance.now() / 1000);
  check(`${label}: game time does not run ahead of real time`, last && last.unscaled <= realSeconds + 0.05,
        last ? `unscaled ${last.unscaled} s, real ${realSeconds.toFixed(3)} s` : 'no trace');
  const glError = await game.page.evaluate(() => (typeof GLctx !== 'undefined' && GLctx ? GLctx.getError() : -1));
  check(`${label}: no page error and no WebGL error`, game.errors.length === 0 && glError === 0,
        game.errors.length ? game.errors.slice(0, 3).join('; ') : glError !== 0 ? `getError ${glError}` : '');
  const png = await game.page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, `${label.replace(/\W+/g, '-')}.png`), png);
  const colours = await game.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    return seen.size;
  }, png.toString('base64'));
  check(`${label}: a screenshot shows the level`, colours >= 64, `${colours} colours`);
}

const messageShown = (page) => page.waitForFunction(() => {
  const m = document.getElementById('message');
  return m && !m.hidden && m.textContent.trim().length > 0 ? m.textContent : null;
}, null, { timeout: WAIT_MS }).then((h) => h.jsonValue());

async function offlineAfterLoad(browser, base, size) {
  const context = await browser.newContext({ viewport: size, serviceWorkers: 'allow' });
  const game = new GamePage(await context.newPage());
  try {
    await game.open(`${base}?args=${encodeURIComponent('--trace -')}`);
    await game.waitFor((l) => l.event === 'first_level_frame', 0, 'first level frame');
    await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const worker = registration.active;
      if (worker && worker.state !== 'activated')
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
    });
    await context.setOffline(true);
    await game.open(`${base}?args=${encodeURIComponent('--trace -')}`);
    const first = await game.waitFor((l) => l.event === 'first_level_frame', 0, 'first level frame offline');
    check('offline after a load: the game still starts', first.event === 'first_level_frame');
  } catch (e) {
    check('offline after a load: the game still starts', false, e.message);
  } finally {
    await context.close();
  }
}

async function failedLoadSaysSo(browser, base, size) {
  const context = await browser.newContext({ viewport: size });
  const page = await context.newPage();
  await page.route('**/brimvale.data', (route) => route.fulfill({ status: 503, body: 'unavailable' }));
  try {
    await page.goto(`${base}?nosw`);
    const text = await messageShown(page);
    check('a failed load shows a message', /could not be loaded/.test(text), text);
  } catch (e) {
    check('a failed load shows a message', false, e.message);
  } finally {
    await context.close();
  }
}

async function noWebGL2SaysSo(base, size) {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-webgl', '--disable-3d-apis'] });
  try {
    const page = await browser.newPage({ viewport: size });
    await page.goto(`${base}?nosw`);
    const text = await messageShown(page);
    check('without WebGL 2 the page says so', /WebGL 2/.test(text), text);
  } catch (e) {
    check('without WebGL 2 the page says so', false, e.message);
  } finally {
    await browser.close();
  }
}

// A loopback analytics endpoint of the test's own, on another origin than the page (so it speaks
// CORS, as such an endpoint must): records every post (its content type, the events it carried, the
// answer it got) and answers with the status the test sets.
async function analyticsEndpoint() {
  const endpoint = { status: 200, posts: [] };
  const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Methods': 'POST',
                 'Access-Control-Allow-Headers': 'Content-Type' };
  const server = http.createServer((req, res) => {
    if (req.method === 'OPTIONS') { res.writeHead(204, cors).end(); return; }
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', () => {
      let events = null;
      try { events = JSON.parse(body); } catch (e) { /* recorded as not JSON */ }
      const status = endpoint.status;
      endpoint.posts.push({ method: req.method, type: req.headers['content-type'], events, status });
      res.writeHead(status, cors).end();
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  endpoint.url = `http://127.0.0.1:${server.address().port}/events`;
  endpoint.close = () => server.close();
  return endpoint;
}

// Polls `test` until it gives a value other than false or null (bounded).
async function until(what, test) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const value = await test();
    if (value !== false && value !== null && value !== undefined) return value;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT_MS / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const SAVES = '/libsdl/Brimvale/Brimvale/';
const idsOf = (ndjson) => ndjson.split('\n').filter(Boolean).map((l) => JSON.parse(l).id);

// A file as IndexedDB holds it (what a reload or a reopened tab reads), or null.
const storedFile = (page, file) => page.evaluate((file) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/libsdl');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
    get.onsuccess = () => {
      db.close();
      resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
    };
    get.onerror = () => reject(get.error);
  };
}), file);

// Analytics delivery in the browser, with the game's own settings pointed at the test's endpoint
// (a settings file written into the page's lasting storage, named on the command line): events that
// waited in the stored file go as JSON arrays; a failing endpoint is retried with the same batch; the
// stored file drops what was delivered; a reload resumes where delivery stopped, sending nothing twice.
async function analyticsDelivery(browser, base, size) {
  const context = await browser.newContext({ viewport: size });
  const game = new GamePage(await context.newPage());
  const endpoint = await analyticsEndpoint();
  const label = 'analytics delivery';
  const delivering = `${base}?nosw&args=${encodeURIComponent('--trace - --analytics-settings /libsdl/delivery.json')}`;
  const accepted = () => endpoint.posts.filter((p) => p.status === 200).flatMap((p) => p.events.map((e) => e.id));
  try {
    // A first run, delivering nothing: its level start waits in the stored file.
    await game.open(`${base}?nosw&args=${encodeURIComponent('--trace -')}`);
    await game.waitFor((l) => l.event === 'analytics', 0, 'an analytics event');
    const settings = { endpoint: endpoint.url, batchSize: 2, flushSeconds: 0.1, timeoutSeconds: 10,
                       retrySeconds: 0.2, maxRetrySeconds: 0.4 };
    await game.page.evaluate((text) => FS.writeFile('/libsdl/delivery.json', text), JSON.stringify(settings));
    const waiting = await until('stored events', async () => {
      await game.page.evaluate(() => Module.persistSaves());
      const text = await storedFile(game.page, SAVES + 'analytics.ndjson');
      return text && (await storedFile(game.page, '/libsdl/delivery.json')) ? text : null;
    });
    const waitingIds = idsOf(waiting);

    // The endpoint fails at first: the same batch goes again, then once it is accepted the rest follow.
    endpoint.status = 503;
    await game.open(delivering);
    await until('a retried post', () => endpoint.posts.length >= 2);
    endpoint.status = 200;
    await until('the waiting events delivered', () => waitingIds.every((id) => accepted().includes(id)));
    // A retry reads its batch again from the same event on (events that came meanwhile may join it).
    const refused = endpoint.posts.filter((p) => p.status !== 200);
    const firstId = refused[0].events[0].id;
    check(`${label}: a failing endpoint is tried again from the same event`,
          refused.length >= 2 && refused.every((p) => p.events[0].id === firstId) && accepted()[0] === firstId,
          `${refused.length} refused posts`);
    const wellFormed = endpoint.posts.every((p) => p.method === 'POST' && /^application\/json/.test(p.type) &&
      Array.isArray(p.events) && p.events.length >= 1 && p.events.length <= settings.batchSize &&
      p.events.every((e) => e && typeof e.name === 'string' && typeof e.id === 'string'));
    check(`${label}: events arrive as JSON arrays of at most batchSize events`, wellFormed,
          `${endpoint.posts.length} posts, ${accepted().length} events accepted`);

    // Delivered events leave the stored file: once this run's own level start has gone too, nothing
    // is left (an idle level sends no more events).
    const shrunk = await until('the stored file without the delivered events', async () => {
      const text = await storedFile(game.page, SAVES + 'analytics.ndjson');
      const position = await storedFile(game.page, SAVES + 'analytics.ndjson.sent');
      return text === '' && position === '0\n' ? text : null;
    }).catch((e) => e);
    check(`${label}: the stored file shrinks once its events are delivered`, typeof shrunk === 'string',
          typeof shrunk === 'string' ? `${waiting.length} bytes before, ${shrunk.length} after` : shrunk.message);

    // The endpoint goes down; the next run's level start waits in the stored file; a reload with the
    // endpoint up delivers it, and nothing that was accepted before goes again.
    endpoint.status = 503;
    const before = endpoint.posts.length;
    await game.open(delivering);
    const stuck = await until('a refused post of the new run', () => {
      const post = endpoint.posts.slice(before).find((p) => p.status === 503);
      return post ? post.events.map((e) => e.id) : null;
    });
    await until('the new event stored', async () => {
      const text = await storedFile(game.page, SAVES + 'analytics.ndjson');
      return text !== null && stuck.every((id) => idsOf(text).includes(id));
    });
    await game.open(delivering);
    endpoint.status = 200;
    await until('the stuck events delivered after the reload', () => stuck.every((id) => accepted().includes(id)));
    const all = accepted();
    check(`${label}: a reload resumes where delivery stopped, sending nothing twice`,
          all.length === new Set(all).size, `${all.length} events accepted, ${new Set(all).size} different`);
    // The browser reports each refused post as a failed load; anything else is a fault.
    const errors = game.errors.filter((e) => !e.includes('Failed to load resource'));
    check(`${label}: no page error`, errors.length === 0, errors.slice(0, 3).join('; '));
  } catch (e) {
    check(`${label}`, false, e.message);
  } finally {
    await context.close();
    endpoint.close();
  }
}

async function main() {
  if (!dist || !fs.existsSync(path.join(dist, 'index.html'))) throw new Error('give the web build (dist/ with index.html)');
  const server = await serve(dist);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await browserStart.launch(chromium, chromiumPath, ['--autoplay-policy=no-user-gesture-required']);

  const size = { width: 405, height: 720 };
  try {
    await noWebGL2SaysSo(base, size);
    const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1, hasTouch: true });
    const page = await context.newPage();
    const game = new GamePage(page);
    const cdp = await context.newCDPSession(page);

    // Level 0, a fresh save.
    await game.open(`${base}?args=${encodeURIComponent('--trace -')}`);
    const first = await game.waitFor((l) => l.event === 'first_level_frame', 0, 'first level frame').catch((e) => e);
    check('level 0: the first level frame is drawn', first.event && first.level === 0, first.message || `${first.ms} ms`);
    await dragMakesWave(game, 'level 0: touch drag', () => touchDrag(game, cdp, size));
    await dragMakesWave(game, 'level 0: mouse drag', () => mouseDrag(game, size));
    await pageChecks(game, 'level 0');
    await hiddenPauses(game, cdp, size);

    // N (the keyboard's next-level key) opens level 1, which the save keeps; once the save is in
    // IndexedDB (a write of it done, none running or waiting), the page reloads.
    const beforeNext = game.trace.length;
    const persistedBefore = await page.evaluate(() => Number(document.documentElement.dataset.savesPersisted || 0));
    await page.keyboard.press('n');
    await Promise.all([game.waitFor((l) => l.event === 'level_loaded' && l.level === 1, beforeNext, 'level 1'),
                       game.waitFor((l) => l.event === 'prefs_saved', beforeNext, 'save')]).catch(() => {});
    await page.waitForFunction((n) => {
      const d = document.documentElement.dataset;
      return Number(d.savesPersisted || 0) > n && !d.savesBusy;
    }, persistedBefore, { timeout: WAIT_MS }).catch(() => {});
    await game.open(`${base}?args=${encodeURIComponent('--trace -')}`);
    const reloaded = await game.waitFor((l) => l.event === 'first_level_frame', 0, 'first level frame').catch((e) => e);
    check('the save survives a reload (level 1 after the reload)', reloaded.event && reloaded.level === 1,
          reloaded.message || `level ${reloaded.level}`);
    check('level 1 (main menu): the first level frame is drawn', reloaded.event === 'first_level_frame', reloaded.message || `${reloaded.ms} ms`);

    // The main menu waits for a tap; then the level plays.
    const beforeTap = game.trace.length;
    await page.touchscreen.tap(size.width * 0.5, size.height * 0.6);
    await game.waitFor((l) => l.event === 'screen' && l.name === 'MainMenuView' && l.shown === false, beforeTap, 'main menu closing')
      .catch(() => {});
    await dragMakesWave(game, 'level 1: touch drag', () => touchDrag(game, cdp, size));
    await dragMakesWave(game, 'level 1: mouse drag', () => mouseDrag(game, size));
    await pageChecks(game, 'level 1');

    await page.close();

    // Once loaded, the service worker keeps the game playable offline.
    await offlineAfterLoad(browser, base, size);
    // A failed load and a browser without WebGL 2 each get a clear message, not a blank page.
    await failedLoadSaysSo(browser, base, size);
    // Analytics events reach an endpoint through the browser's HTTP, and leave the stored file.
    await analyticsDelivery(browser, base, size);

    // A replayed script at a fixed frame time writes the native program's trace, line for line.
    const binary = process.env.BRIMVALE_BINARY;
    if (binary && fs.existsSync(binary)) {
      const script = 'assets/input/shots/ripple.json';
      const args = `--dt 0.0166666667 --input /${script} --frames 150 --trace - --prefs /tmp/replay/prefs.json`;
      const replay = new GamePage(await context.newPage());
      await replay.open(`${base}?nosw&args=${encodeURIComponent(args)}`);
      await replay.page.waitForFunction(() => document.documentElement.dataset.exitStatus !== undefined, null, { timeout: WAIT_MS });
      const native = execFileSync(binary, ['--headless', '--assets', path.join(root, 'assets'), '--input', path.join(root, script),
                                           '--frames', '150', '--trace', '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
      // What measures this machine's speed differs; so does what only a drawn frame has.
      const comparable = (raw) => !/"event":"(first_frame|first_level_frame|render_stats)"/.test(raw);
      const strip = (raw) => raw.replace(/"ms":[0-9.e+-]+,?/, '');
      const web = replay.trace.map((l) => l.raw).filter(comparable).map(strip);
      const nat = native.split('\n').filter((l) => l.startsWith('{')).filter(comparable).map(strip);
      const differ = web.findIndex((l, i) => l !== nat[i]);
      check('a replayed script writes the native trace in the console', web.length === nat.length && differ < 0,
            differ >= 0 ? `line ${differ + 1}: ${web[differ]} / ${nat[differ]}` : `${web.length} lines`);
      await replay.page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log(`browser test: ${e.stack || e.message}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
