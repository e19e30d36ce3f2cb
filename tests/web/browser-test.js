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
