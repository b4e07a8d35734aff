// A small static server for the site folder, bound to 127.0.0.1 only. It compresses what it
// sends (gzip) as a real host would, so the bytes a visit costs can be counted honestly.
// As a program: node serve.mjs SITE_DIR [PORT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.css': 'text/css',
};

// Returns { server, port, stats, tamper, close() }. stats.bytes counts body bytes sent,
// compressed; stats.files lists each response with its size and when it was sent (ms since
// 1970). A test may set tamper to a function of the path that returns a response of its own
// ({ status, type, body }) to send instead of the file, or nothing.
export async function serveSite(siteDir, port = 0) {
  const root = fs.realpathSync(siteDir);
  const cache = new Map();  // file -> gzip bytes
  const stats = { bytes: 0, requests: 0, files: [] };
  const site = { tamper: null };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const own = site.tamper && site.tamper(rel);
    if (own) {
      res.writeHead(own.status, { 'Content-Type': own.type, 'Cache-Control': 'no-cache', 'Content-Length': own.body.length });
      res.end(own.body);
      return;
    }
    const file = path.resolve(root, '.' + rel);
    // Only files inside the site folder.
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404).end('not found'); return; }
      const type = TYPES[path.extname(file)] || 'application/octet-stream';
      // Revalidated on every use, as a host would serve a site that may change.
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: etag };
      if (req.headers['if-none-match'] === etag) {
        stats.requests += 1;
        stats.files.push({ path: rel, bytes: 0, at: Date.now() });
        res.writeHead(304, headers).end();
        return;
      }
      let body = fs.readFileSync(file);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = file + ':' + st.mtimeMs;
        if (!cache.has(key)) cache.set(key, zlib.gzipSync(body, { level: 9 }));
        body = cache.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      stats.bytes += body.length;
      stats.requests += 1;
      stats.files.push({ path: rel, bytes: body.length, at: Date.now() });
      res.writeHead(200, headers);
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return Object.assign(site, {
    server, stats, port: server.address().port,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, port] = process.argv.slice(2);
  const s = await serveSite(siteDir, Number(port || 8765));
  console.log(`Castle Pairs at http://127.0.0.1:${s.port}/ (Ctrl-C stops)`);
}
