// What the browser build's test and benchmark share: a static server over build/web, Debian's
// Chromium driven by playwright-core, the page's runs and the desktop's headless runs.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.ROTFALL_WEB_DIR || path.join(root, 'build', 'web');
export const desktopGame =
  process.env.ROTFALL_DESKTOP || path.join(root, 'build', 'release', 'host', 'rotfall');
// Where the input scripts the page and the desktop play are found, served under /scripts/.
const scriptFolders = [path.join(root, 'tests', 'web', 'scripts'), path.join(root, 'bench', 'scripts')];
export function scriptFile(name) {
  return scriptFolders.map(folder => path.join(folder, name)).find(file => fs.existsSync(file));
}
// The page's files.
export const siteFiles = ['index.html', 'index.js', 'index.wasm', 'index.data'];

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};

// A static server on 127.0.0.1, a free port; resolves to { url, close }.
export function serve() {
  const server = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, 'http://localhost');
    const name = decodeURIComponent(pathname);
    const file = name.startsWith('/scripts/')
      ? scriptFile(path.basename(name))
      : path.join(site, path.normalize(name.slice(1) || 'index.html'));
    const inside = file && (name.startsWith('/scripts/') || file.startsWith(site + path.sep));
    if (!inside || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise(done => server.close(done)),
      });
    });
  });
}

// Debian's Chromium, headless, in a fresh profile, with nothing talking to the network.
export function launch() {
  return chromium.launch({
    executablePath: process.env.ROTFALL_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page with the query and waits until its run has ended; gives the page.
export async function playToEnd(context, base, query, timeoutMs = 600000) {
  const page = await context.newPage();
  page.on('console', message => {
    if (message.type() === 'warning' || message.type() === 'error') console.error('page:', message.text());
  });
  await page.goto(`${base}/index.html?${query}`);
  await page.waitForFunction(() => window.rotfallStatus !== undefined, null, { timeout: timeoutMs });
  return page;
}

// A file of the page's file system, as a Buffer.
export async function pageFile(page, file) {
  const base64 = await page.evaluate(name => {
    const bytes = Module.FS.readFile(name);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file);
  return Buffer.from(base64, 'base64');
}

// The SHA-256 of a file of the page's file system, worked out in the page.
export async function pageDigest(page, file) {
  return page.evaluate(async name => {
    const digest = await crypto.subtle.digest('SHA-256', Module.FS.readFile(name));
    return [...new Uint8Array(digest)].map(b => b.toString(16).padStart(2, '0')).join('');
  }, file);
}

export function digest(buffer) {
  return crypto.createHash('sha256').update(buffer).digest('hex');
}

// A headless run of the desktop build on a fresh copy of data/; gives the folder of its files
// (trace.jsonl, the screenshots as TICK.png, data/).
export function desktopRun({ seed, script, ticks, screenshots = [] }) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rotfall-web-test.'));
  const data = path.join(work, 'data');
  fs.cpSync(path.join(root, 'data'), data, { recursive: true });
  for (const save of ['log.txt', 'Niveaux/level.txt', 'Survival/Scores.txt'])
    fs.rmSync(path.join(data, save), { force: true });
  fs.rmSync(path.join(data, 'screenshots'), { recursive: true, force: true });
  const args = ['--headless', '--data-dir', data, '--seed', String(seed), '--ticks', String(ticks),
    '--input', scriptFile(script), '--trace', path.join(work, 'trace.jsonl')];
  for (const tick of screenshots) args.push('--screenshot', `${tick}:${path.join(work, `${tick}.png`)}`);
  execFileSync(desktopGame, args, { stdio: 'inherit' });
  return work;
}

// The query that has the page play what desktopRun plays.
export function runQuery({ seed, script, ticks, screenshots = [] }) {
  const query = new URLSearchParams({ seed: String(seed), input: `/scripts/${script}`, trace: '1',
    ticks: String(ticks) });
  if (screenshots.length) query.set('screenshot', screenshots.join(','));
  return query.toString();
}
