// The page around the game: checks for WebGL 2, loads the program and the game data with a
// progress bar, passes ?args=... as the command line, keeps the saves in IndexedDB, stops the
// browser's own gestures (scroll, zoom, selection, long-press menu), goes fullscreen on the first
// touch where the browser allows it, and shows a clear message when something goes wrong.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const args = (params.get('args') || '').trim().split(/\s+/).filter(Boolean);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('bar-fill');
  const percent = document.getElementById('percent');
  const message = document.getElementById('message');

  function showMessage(text, retry) {
    message.textContent = text;
    if (retry) {
      const button = document.createElement('button');
      button.textContent = 'Try again';
      button.onclick = () => location.reload();
      message.appendChild(document.createElement('br'));
      message.appendChild(button);
    }
    loading.hidden = true;
    message.hidden = false;
  }

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    showMessage('Brimvale needs WebGL 2, which this browser does not offer (or has turned off). ' +
                'Please open the page in a current Chrome, Firefox, Safari or Edge.');
    return;
  }

  // The page never scrolls, zooms, selects text or opens a menu under a finger: every touch is the game's.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // Fullscreen (and portrait, where the browser lets a page lock it) on the first touch: browsers
  // grant it only inside a gesture.
  let askedFullscreen = false;
  canvas.addEventListener('pointerdown', (e) => {
    if (askedFullscreen || e.pointerType !== 'touch') return;
    askedFullscreen = true;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
      .catch(() => {});
  });

  // Loading: the program (.wasm) and the game data (.data) with one bar over both.
  const progress = {};
  function showProgress(name, loaded, total) {
    progress[name] = { loaded, total };
    let l = 0, t = 0;
    for (const p of Object.values(progress)) { l += p.loaded; t += p.total; }
    const pct = t > 0 ? Math.min(100, Math.floor((100 * l) / t)) : 0;
    fill.style.width = pct + '%';
    percent.textContent = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  }

  async function fetchWithProgress(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ' answered ' + response.status + ' ' + response.statusText);
    const total = Number(response.headers.get('Content-Length')) || 0;
    showProgress(url, 0, total);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      showProgress(url, buffer.byteLength, buffer.byteLength);
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      showProgress(url, loaded, Math.max(total, loaded));
    }
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes.buffer;
  }

  // The save and the analytics file live where SDL keeps a program's files, mounted on IndexedDB
  // and read back before the game starts.
  function mountSaves() {
    FS.mkdir('/libsdl');
    FS.mount(IDBFS, {}, '/libsdl');
    addRunDependency('saves');
    FS.syncfs(true, (err) => {
      if (err) console.warn('the saved files could not be read from IndexedDB: ' + err);
      removeRunDependency('saves');
    });
  }

  // Writes the files to IndexedDB: one write at a time, and a request during one runs after it. The
  // page's data-saves-persisted counts the writes done; data-saves-busy is set while one runs or waits.
  let persisting = false, again = false, persisted = 0;
  const root = document.documentElement;
  function persistSaves() {
    if (typeof FS === 'undefined' || !window.Module || !Module.calledRun) return;
    if (persisting) { again = true; return; }
    persisting = true;
    root.dataset.savesBusy = '1';
    FS.syncfs(false, (err) => {
      persisting = false;
      if (err) console.warn('the saved files could not be written to IndexedDB: ' + err);
      root.dataset.savesPersisted = String(++persisted);
      if (again) { again = false; persistSaves(); } else { delete root.dataset.savesBusy; }
    });
  }
  // Hidden (another tab, the home screen, a locked phone) or closed: whatever changed goes now.
  document.addEventListener('visibilitychange', () => { if (document.hidden) persistSaves(); });
  window.addEventListener('pagehide', persistSaves);

  function start(wasm, data) {
    window.Module = {
      canvas: canvas,
      arguments: args,
      page: { maxPixelRatio: Number(params.get('maxPixelRatio')) || 2 },
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      preRun: [mountSaves],
      persistSaves: persistSaves,
      // Standard output: the trace lines of --trace -, exactly as a native run writes them.
      print: (line) => console.log(line),
      // Standard error: the game's messages; a fatal one (brimvale: ...) also shows on the page.
      printErr: (line) => {
        if (/^brimvale: (?!headless run)/.test(line)) {
          console.error(line);
          showMessage(line.replace(/^brimvale: /, 'The game stopped: '), true);
        } else {
          console.info(line);
        }
      },
      onRuntimeInitialized: () => { loading.hidden = true; canvas.focus(); },
      onGameExit: (status) => { document.documentElement.dataset.exitStatus = String(status); },
      onAbort: (what) => showMessage('The game stopped: ' + what, true),
    };
    const script = document.createElement('script');
    script.src = 'brimvale.js';
    script.onerror = () => showMessage('The game could not be loaded (brimvale.js). Check the connection and try again.', true);
    document.body.appendChild(script);
  }

  Promise.all([fetchWithProgress('brimvale.wasm'), fetchWithProgress('brimvale.data')])
    .then(([wasm, data]) => start(wasm, data))
    .catch((err) => showMessage('The game could not be loaded: ' + err.message + '. Check the connection and try again.', true));

  // Offline play once loaded, and the home-screen app.
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('nosw')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
