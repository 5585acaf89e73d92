// The browser build's figures in Debian's headless Chromium (make web-bench): frames per second
// and the p99 frame interval in a Survival fight played on the keyboard, the time from loading
// the page to its first frame and to the main menu, and the download size gzipped. Exits non-zero
// when a goal is missed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch, playToEnd, pageFile, runQuery, serve, site, siteFiles } from '../tools/web/harness.mjs';

const kFightSeconds = 10;
const goals = [];
function figure(name, value, unit, goal, met) {
  goals.push({ name, value, unit, goal, met });
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

function downloadSize() {
  let total = 0;
  for (const name of siteFiles)
    total += zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  const mb = total / 1e6;
  figure('download, gzipped', mb.toFixed(2), 'MB', '<= 5', mb <= 5);
}

// The scripted menu run: the splash skipped at tick 0, the menu's first frame found in the trace.
async function loadTimes(browser, base) {
  const context = await browser.newContext();
  const page = await playToEnd(context, base, runQuery({ seed: 1, script: 'menu.txt', ticks: 100 }));
  const trace = (await pageFile(page, '/trace.jsonl')).toString().split('\n');
  let swaps = 0, menuFrame = -1;
  for (const line of trace) {
    if (menuFrame < 0 && line.includes('"text":"Play Survival Mode"')) menuFrame = swaps;
    if (line.includes('"op":"swap"')) ++swaps;
  }
  const frames = await page.evaluate(() => Module.rotfallFrames);
  figure('page load to first frame', (frames[0] / 1000).toFixed(2), 's', '', true);
  const menu = frames[menuFrame] / 1000;
  figure('page load to main menu', menu.toFixed(2), 's', '<= 2', menu <= 2);
  await context.close();
}

// A player's Survival fight on the real clock, the trigger held.
async function fight(browser, base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${base}/index.html`);
  await page.getByText('Click to play').click();
  await page.waitForFunction(() => Module.rotfallFrames.length > 0);
  for (const [key, pauseMs] of [['Enter', 1000], ['ArrowDown', 200], ['ArrowDown', 200],
    ['Enter', 1000], ['Enter', 2000]]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(pauseMs);
  }
  await page.keyboard.down('Space');
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(kFightSeconds * 1000);
  const to = await page.evaluate(() => performance.now());
  await page.keyboard.up('Space');
  const frames = (await page.evaluate(() => Module.rotfallFrames)).filter(t => t >= from && t <= to);
  const intervals = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const fps = (frames.length - 1) / ((frames.at(-1) - frames[0]) / 1000);
  figure('fight, frames per second', fps.toFixed(1), 'fps', '>= 59', fps >= 59);
  const p99 = percentile(intervals, 0.99);
  figure('fight, p99 frame interval', p99.toFixed(1), 'ms', '<= 20', p99 <= 20);
  figure('fight, longest frame interval', intervals.at(-1).toFixed(1), 'ms', '', true);
  await context.close();
}

const server = await serve();
const browser = await launch();
try {
  downloadSize();
  await loadTimes(browser, server.url);
  await fight(browser, server.url);
} finally {
  await browser.close();
  await server.close();
}
console.log(`load average ${os.loadavg().map(l => l.toFixed(2)).join(' ')}, ${os.cpus().length} cores`);
for (const { name, value, unit, goal, met } of goals)
  console.log(`${name.padEnd(32)} ${String(value).padStart(8)} ${unit.padEnd(4)} ${goal ? `goal ${goal}` : ''}${met ? '' : '  MISSED'}`);
process.exitCode = goals.every(g => g.met) ? 0 : 1;
