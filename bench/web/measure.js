#!/usr/bin/env node
// Measures the web build in the system's chromium (headless, software GL), served from loopback:
//   sizes      brimvale.wasm, .js and .data (and the page's other files), raw and gzipped
//   start-up   navigation to the first level frame drawn (median of --runs fresh, uncached loads)
//   frames     the frame rate and the time the page spends in each display frame's callback (the
//              game's frame), with the autoplay bot playing, at 405x720 and at a pixel ratio of 2
//   memory     the WebAssembly heap, the JavaScript heap, and all chromium processes' resident memory
//   node measure.js DIST [--chromium PATH] [--runs N] [--seconds S] [--json FILE]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require(path.join(__dirname, '..', '..', 'web', 'test', 'serve.js'));
const browserStart = require(path.join(__dirname, '..', '..', 'web', 'test', 'browser.js'));

const argv = process.argv.slice(2);
const option = (flag, fallback) => browserStart.option(argv, flag, fallback);
const dist = argv[0];
const runs = Number(option('--runs', 3));
const seconds = Number(option('--seconds', 8));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

function sizes() {
  const out = {};
  let raw = 0, gz = 0;
  for (const f of fs.readdirSync(dist).sort()) {
    const bytes = fs.readFileSync(path.join(dist, f));
    const z = zlib.gzipSync(bytes, { level: 9 }).length;
    out[f] = { raw: bytes.length, gzip: z };
    raw += bytes.length; gz += z;
  }
  out.total = { raw, gzip: gz };
  return out;
}

// Resident memory of the browser's processes by kind (browser, renderer, gpu-process, utility...),
// from /proc: the page's own is the renderer's. Shared pages count in each process.
function residentKiB(rootPid) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  const inTree = (pid) => { for (let p = pid; p > 1; p = parent.get(p)) if (p === rootPid) return true; return false; };
  const kinds = {};
  for (const pid of parent.keys()) {
    if (pid === rootPid || !inTree(pid)) continue;
    try {
      const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      const kind = type ? type[1] : 'browser';
      if (m) kinds[kind] = Math.max(kinds[kind] || 0, Number(m[1]));
    } catch (e) { /* gone */ }
  }
  return kinds;
}

// Counts the display frames and times each frame's callbacks (the game's frame runs in one).
const FRAME_PROBE = () => {
  window.__frames = [];
  window.__firstLevelFrameAt = null;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.__frames.push([start, performance.now() - start]);
  });
  const log = console.log.bind(console);
  console.log = (...a) => {
    if (window.__firstLevelFrameAt === null && typeof a[0] === 'string' && a[0].includes('"event":"first_level_frame"'))
      window.__firstLevelFrameAt = performance.now();
    log(...a);
  };
};

async function startup(browser, base) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: 1 });
    await context.addInitScript(FRAME_PROBE);
    const page = await context.newPage();
    await page.goto(`${base}?nosw&args=${encodeURIComponent('--trace -')}`);
    await page.waitForFunction(() => window.__firstLevelFrameAt !== null, null, { timeout: 120000 });
    times.push(await page.evaluate(() => window.__firstLevelFrameAt));
    await context.close();
  }
  return times;
}

async function frames(browser, base, scale) {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: scale });
  await context.addInitScript(FRAME_PROBE);
  const page = await context.newPage();
  await page.goto(`${base}?nosw&maxPixelRatio=${scale}&args=${encodeURIComponent('--autoplay --trace -')}`);
  await page.waitForFunction(() => window.__firstLevelFrameAt !== null, null, { timeout: 120000 });
  await page.waitForTimeout(1000);
  const from = await page.evaluate(() => window.__frames.length);
  await page.waitForTimeout(seconds * 1000);
  const r = await page.evaluate((from) => {
    const f = window.__frames.slice(from);
    const span = f.length > 1 ? f[f.length - 1][0] - f[0][0] : 0;
    const ms = f.map((x) => x[1]).sort((a, b) => a - b);
    const canvas = document.getElementById('canvas');
    return {
      fps: span > 0 ? ((f.length - 1) * 1000) / span : 0,
      callbackMeanMs: ms.reduce((a, b) => a + b, 0) / Math.max(1, ms.length),
      callbackP95Ms: ms[Math.floor(ms.length * 0.95)] || 0,
      pixels: `${canvas.width}x${canvas.height}`,
      wasmHeap: typeof HEAP8 !== 'undefined' ? HEAP8.buffer.byteLength : 0,
      jsHeap: performance.memory ? performance.memory.usedJSHeapSize : 0,
    };
  }, from);
  r.residentKiB = residentKiB(process.pid);  // playwright starts the browser as a child of this process
  await context.close();
  return r;
}

async function main() {
  if (!dist || !fs.existsSync(path.join(dist, 'index.html'))) throw new Error('give the web build (dist/ with index.html)');
  const result = { sizes: sizes() };
  const s = result.sizes;
  console.log('sizes (raw / gzipped):');
  for (const f of ['brimvale.wasm', 'brimvale.js', 'brimvale.data', 'total'])
    if (s[f]) console.log(`  ${f.padEnd(14)} ${mb(s[f].raw).padStart(9)} / ${mb(s[f].gzip)}`);
  const server = await serve(dist);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await browserStart.launch(chromium, option('--chromium', '/usr/bin/chromium'));
  try {
    const times = await startup(browser, base);
    result.firstLevelFrameMs = times;
    console.log(`first level frame after navigation: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`);
    for (const scale of [1, 2]) {
      const r = await frames(browser, base, scale);
      result[`frames_ratio${scale}`] = r;
      console.log(`405x720 CSS px at pixel ratio ${scale} (${r.pixels} pixels): ${r.fps.toFixed(1)} fps, ` +
                  `frame callback ${r.callbackMeanMs.toFixed(2)} ms mean, ${r.callbackP95Ms.toFixed(2)} ms 95th percentile; ` +
                  `wasm heap ${mb(r.wasmHeap)}, JS heap ${mb(r.jsHeap)}, resident (largest process of each kind) ${Object.entries(r.residentKiB).map(([k, v]) => `${k} ${kb(v * 1024)}`).join(', ')}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  const json = option('--json', null);
  if (json) fs.writeFileSync(json, JSON.stringify(result, null, 2) + '\n');
}

main().catch((e) => { console.error(`measure: ${e.stack || e.message}`); process.exit(1); });
