#!/usr/bin/env node
// Serves a folder (the web build's dist/) over HTTP: GET and HEAD of its files, with their types,
// lengths and no caching by the browser beyond revalidation. Nothing outside the folder is served.
//   node serve.js DIR [--bind ADDR] [--port N]      (default 127.0.0.1, a free port)
// Prints "serving DIR at http://ADDR:PORT/" once listening. Also a module: serve(dir, {bind, port}).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

function serve(dir, { bind = '127.0.0.1', port = 0 } = {}) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    fs.realpath(file, (err, real) => {
      if (err || (real !== root && !real.startsWith(root + path.sep))) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      fs.stat(real, (err2, st) => {
        if (err2 || !st.isFile()) {
          res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
          return;
        }
        res.writeHead(200, {
          'Content-Type': TYPES[path.extname(real)] || 'application/octet-stream',
          'Content-Length': st.size,
          'Cache-Control': 'no-cache',
        });
        if (req.method === 'HEAD') res.end();
        else fs.createReadStream(real).pipe(res);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, bind, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const dir = args[0];
  const option = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('serve.js: give the folder of the web build (with index.html)');
    process.exit(2);
  }
  const bind = option('--bind', '127.0.0.1');
  serve(dir, { bind, port: Number(option('--port', 0)) }).then((server) => {
    const { port } = server.address();
    const host = bind.includes(':') ? `[${bind}]` : bind;
    console.log(`serving ${dir} at http://${host}:${port}/`);
  }, (err) => {
    console.error(`serve.js: cannot listen on ${bind}: ${err.message}`);
    process.exit(1);
  });
}
