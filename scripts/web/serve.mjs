// Serves the browser build: node scripts/web/serve.mjs [--host ADDRESS] [--port N] [DIR]
// Only the files of DIR (build/web/app by default), on 127.0.0.1 unless told otherwise.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json',
};

/// Starts serving root; resolves to the running server once it listens.
export function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  const base = resolve(root);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = normalize(join(base, path === '/' ? '/schoolgame.html' : path));
      // Nothing outside the build folder, whatever the request says.
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(await readFile(file));
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1', port = 8080, root = 'build/web/app';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else root = args[i];
  }
  const server = await serve(root, { host, port });
  const shown = host === '0.0.0.0' ? '127.0.0.1' : host;
  console.log(`Serving ${root} at http://${shown}:${server.address().port}/schoolgame.html (Ctrl+C stops)`);
}
