// A static file server for the page's test: serves one folder on 127.0.0.1 at a free port, with
// the content types browsers insist on (application/wasm for streaming compilation). GET only;
// paths that leave the folder are refused. Files go out uncached (no-store), or with `asDeployed`
// as a plain web server sends them: their Last-Modified time and no Cache-Control, which lets the
// browser's HTTP cache keep them for a tenth of their age. `broken(path)` may break a file's
// answer, as a faulty network or server does: 'refused' (the connection dropped, no answer),
// 'missing' (404) or 'truncated' (the first half of the file).
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, resolve, sep} from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Resolves to {url, close()} once listening.
export function serveFolder(folder, {asDeployed = false, broken = () => undefined} = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = resolve(root, '.' + (path.endsWith('/') ? path + 'index.html' : path));
    if (request.method !== 'GET' || !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    const fault = broken(path);
    if (fault === 'refused') {
      request.socket.destroy();
      return;
    }
    try {
      if (fault === 'missing') throw new Error('missing');
      let body = await readFile(file);
      if (fault === 'truncated') body = body.subarray(0, body.length >> 1);
      const headers = {'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream'};
      if (asDeployed) headers['Last-Modified'] = (await stat(file)).mtime.toUTCString();
      else headers['Cache-Control'] = 'no-store';
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => server.close(closed)),
      });
    });
  });
}
