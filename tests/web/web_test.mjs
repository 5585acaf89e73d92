// The browser build in Debian's headless Chromium (make web-test): the page boots to the menu the
// desktop shows, the keyboard plays, a Story save survives a reload, and the same seed and input
// script give the desktop's trace line for line. Screenshots land in build/web-test/.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  desktopRun, digest, launch, pageDigest, pageFile, playToEnd, root, runQuery, serve,
} from '../../tools/web/harness.mjs';

const shots = process.env.ROTFALL_WEB_SHOTS || path.join(root, 'build', 'web-test');
const kTrace = '/trace.jsonl';
// Ticks where the screens to look at show: found in the desktop's traces of these scripts.
const kMenu = { seed: 1, script: 'menu.txt', ticks: 100, screenshots: [90] };
const kSurvival = { seed: 1, script: 'survival_machinegun.txt', ticks: 1900, screenshots: [1000, 1845] };
const kStory = { seed: 7, script: 'story_level2.txt', ticks: 6579, screenshots: [1100] };

let server, browser;
before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Lines printed by the game in a trace, in order.
function printed(trace) {
  return trace.toString().split('\n').filter(line => line.includes('"op":"print"'))
    .map(line => JSON.parse(line).text);
}

// Whether a printed line holds text (a menu's chosen entry is printed between arrows).
function shows(trace, text) {
  return printed(trace).some(line => line.includes(text));
}

// The first line where two traces part, for the failure message.
function firstDifference(a, b) {
  const left = a.toString().split('\n'), right = b.toString().split('\n');
  const at = left.findIndex((line, i) => line !== right[i]);
  return `line ${at + 1}:\n  desktop ${left[at]}\n  browser ${right[at]}`;
}

// Whether two PNG files hold the same pixels, decoded by the page's browser.
async function samePixels(page, a, b) {
  return page.evaluate(async ([first, second]) => {
    const pixels = async base64 => {
      const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const [x, y] = await Promise.all([pixels(first), pixels(second)]);
    return x.length === y.length && x.every((value, i) => value === y[i]);
  }, [a.toString('base64'), b.toString('base64')]);
}

// Plays run on the desktop and in the page; the traces must be the same, byte for byte. Keeps
// the page's screenshots and gives the page.
async function sameAsDesktop(context, run, name) {
  const work = desktopRun(run);
  const page = await playToEnd(context, server.url, runQuery(run));
  assert.equal(await page.evaluate(() => window.rotfallStatus), 0);
  const desktopTrace = fs.readFileSync(path.join(work, 'trace.jsonl'));
  if (await pageDigest(page, kTrace) !== digest(desktopTrace))
    assert.fail(`${name}: the traces differ at ${firstDifference(desktopTrace, await pageFile(page, kTrace))}`);
  for (const tick of run.screenshots) {
    const shot = await pageFile(page, `/shots/${tick}.png`);
    fs.writeFileSync(path.join(shots, `${name}-${tick}.png`), shot);
    assert.ok(await samePixels(page, shot, fs.readFileSync(path.join(work, `${tick}.png`))),
      `${name}: the frame at tick ${tick} differs from the desktop's`);
  }
  fs.rmSync(work, { recursive: true, force: true });
  return page;
}

test('the page boots to the main menu the desktop shows at the same tick', async () => {
  const context = await browser.newContext();
  const page = await sameAsDesktop(context, kMenu, 'menu');
  assert.ok(shows(await pageFile(page, kTrace), 'Play Survival Mode'));
  await page.screenshot({ path: path.join(shots, 'page-menu.png') });
  await context.close();
});

test('a whole Survival game, name keyboard included, traces as on the desktop', async () => {
  const context = await browser.newContext();
  await sameAsDesktop(context, kSurvival, 'survival');
  await context.close();
});

test('a Story level and its quick-time event trace as on the desktop, and the save survives a reload',
  async () => {
    const context = await browser.newContext();
    await sameAsDesktop(context, kStory, 'story');
    // The same browser profile loads the page again: the progress comes back from IndexedDB.
    const page = await playToEnd(context, server.url, runQuery(kMenu));
    assert.ok(shows(await pageFile(page, kTrace), 'Continue Story Mode (lvl2)'));
    await context.close();
    // A profile of its own starts from the first level.
    const fresh = await browser.newContext();
    const first = await playToEnd(fresh, server.url, runQuery(kMenu));
    assert.ok(shows(await pageFile(first, kTrace), 'Continue Story Mode (lvl1)'));
    await fresh.close();
  });

test('a player on the keyboard gets from the click to a Survival fight', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  // The real clock: the run ends after 15 s of play, its trace then whole.
  await page.goto(`${server.url}/index.html?trace=1&ticks=900`);
  await page.getByText('Click to play').click();
  await page.waitForFunction(() => Module.rotfallFrames.length > 0);
  const press = async (key, pauseMs) => {
    await page.keyboard.press(key);
    await page.waitForTimeout(pauseMs);
  };
  await press('Enter', 1000);  // the splash
  await press('ArrowDown', 200);
  await press('ArrowDown', 200);
  await press('Enter', 1000);  // "Play Survival Mode"
  await press('Enter', 3000);  // "Trouble"
  await page.screenshot({ path: path.join(shots, 'page-fight.png') });
  await page.waitForFunction(() => window.rotfallStatus !== undefined, null, { timeout: 60000 });
  const trace = await pageFile(page, kTrace);
  assert.ok(shows(trace, 'Play Survival Mode'), 'the main menu showed');
  assert.ok(shows(trace, 'Score: '), 'a fight showed');
  await context.close();
});
