// The page's server (web/page/serve.js) on a folder of a test's own: started on a free
// port of 127.0.0.1 until its stop() (a test's after hook); and plain HTTP requests to it,
// sent exactly as written (no client tidies a path before it leaves).
'use strict';
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');

const serveScript = path.join(__dirname, '..', '..', 'web', 'page', 'serve.js');

// Starts the server on `root`; resolves to { port, address, exited, output, stop },
// `exited` being null while it runs and its exit code or signal once it has stopped.
function startServer(root) {
  const child = spawn(process.execPath, [serveScript, root, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const server = { port: null, address: null, exited: null, output: '' };
  child.stdout.on('data', (d) => { server.output += d; });
  child.stderr.on('data', (d) => { server.output += d; });
  child.on('exit', (code, signal) => { server.exited = signal || code; });
  server.stop = () => { if (server.exited === null) child.kill(); };
  return new Promise((resolve, reject) => {
    const started = () => {
      const found = /at (http:\/\/127\.0\.0\.1:(\d+)\/)$/m.exec(server.output);
      if (!found) return;
      child.stdout.off('data', started);
      server.address = found[1];
      server.port = Number(found[2]);
      resolve(server);
    };
    child.stdout.on('data', started);
    child.on('exit', () => reject(new Error(`the server stopped before it listened: ${server.output}`)));
  });
}

// One request: resolves to { status, headers, body } or rejects with the connection's
// error (a server that has stopped refuses the connection) or for want of an answer.
function request(server, target, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const r = http.request({ host: '127.0.0.1', port: server.port, method, path: target, headers, agent: false },
      (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        response.on('error', reject);
      });
    r.on('error', reject);
    // A server that holds a request for ever fails the test instead of hanging it.
    r.setTimeout(10000, () => r.destroy(new Error(`no answer to ${method} ${target} in 10 s`)));
    r.end();
  });
}

module.exports = { startServer, request };
