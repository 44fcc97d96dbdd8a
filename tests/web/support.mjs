// The browser side of the web tests: the build served on 127.0.0.1, Debian's chromium driven by
// playwright-core (no browser download), and what a player sees, read from screenshots.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../scripts/web/serve.mjs';
import { decodePng } from './png.mjs';

export const buildDir = process.env.SCHOOL_WEB_BUILD || 'build/web/app';
const chromiumPath = process.env.SCHOOL_CHROMIUM || '/usr/bin/chromium';

// Software WebGL, and nothing that would reach outside this machine.
function chromiumArgs() {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

/// The page in a fresh browser profile at 1280x720 (one CSS pixel per pixel), with touch.
/// `close()` ends the browser, the server and the profile.
export async function openGame() {
  const server = await serve(buildDir);
  const profile = mkdtempSync(join(tmpdir(), 'schoolgame-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: false, args: chromiumArgs(),
    viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  const url = `http://127.0.0.1:${server.address().port}/schoolgame.html`;
  await page.goto(url);
  return {
    page, log, url,
    async close() {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// The page's pixels now, origin top-left.
export async function screenshot(page, path) {
  const image = decodePng(await page.screenshot(path ? { path } : {}));
  image.at = (x, y) => {
    const i = (y * image.width + x) * 4;
    return { r: image.data[i], g: image.data[i + 1], b: image.data[i + 2] };
  };
  return image;
}

export const isGreen = (c) => c.g > c.r + 50 && c.g > c.b + 20;
export const isBlue = (c) => c.b > c.r + 80 && c.b > c.g + 40;
export const isWhite = (c) => c.r > 220 && c.g > 220 && c.b > 220;

// Where things are at 1280x720 (the canvas's reference height is 720, so one unit a pixel),
// beside captions so that a pixel shows the button's own colour.
export const spots = {
  play: { x: 990, y: 270 },        // the main menu's PLAY button (green), right of centre
  levels: { x: 145, y: 566 },      // the main menu's Levels button (blue), bottom left
  adClose: { x: 1232, y: 48 },     // the close button of a full-screen stand-in ad...
  adCloseRim: { x: 1232, y: 30 },  // ...whose light disc shows above its cross
  settings: { x: 1121, y: 56 },    // the settings button, top right (grey-blue)
  vibration: { x: 1025, y: 460 },  // the settings panel's vibration switch (green when on)
  welcomeStart: { x: 520, y: 654 },  // the school's first-visit welcome: its green button's left
  stick: { x: 170, y: 550 },       // the school's on-screen joystick, bottom left
};

/// Presses like a player: a tap on the touch screen, or a mouse click.
export async function press(page, spot, how = 'mouse') {
  if (how === 'touch') await page.touchscreen.tap(spot.x, spot.y);
  else await page.mouse.click(spot.x, spot.y);
}

/// Waits until `check(image)` holds on a screenshot; false after `seconds`.
export async function waitFor(page, check, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await check(await screenshot(page))) return true;
    await page.waitForTimeout(400);
  }
  return false;
}

/// A finger put down at `from`, moved to `to` and held there for `seconds`, then lifted.
export async function touchDrag(page, from, to, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [from]);
  const steps = 8;
  for (let i = 1; i <= steps; i++) {
    await touch('touchMove', [{ x: from.x + ((to.x - from.x) * i) / steps,
                                y: from.y + ((to.y - from.y) * i) / steps }]);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(seconds * 1000);
  await touch('touchEnd', []);
  await cdp.detach();
}

/// The share of pixels inside `box` that differ clearly between two screenshots.
export function changed(a, b, box) {
  let differ = 0;
  for (let y = box.y; y < box.y + box.height; y += 2) {
    for (let x = box.x; x < box.x + box.width; x += 2) {
      const p = a.at(x, y), q = b.at(x, y);
      if (Math.abs(p.r - q.r) + Math.abs(p.g - q.g) + Math.abs(p.b - q.b) > 60) differ++;
    }
  }
  return differ / ((box.width / 2) * (box.height / 2));
}

/// Waits until a line of the page's log after its first `from` lines holds `text`.
export async function waitForLog(log, text, from, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (log.slice(from).some((l) => l.includes(text))) return true;
    await new Promise((done) => setTimeout(done, 200));
  }
  return false;
}

/// From the boot screen to the main menu, closing the app-open ad on the way as a player would.
export async function reachMenu(page, how = 'mouse', seconds = 150) {
  return waitFor(page, async (image) => {
    if (isBlue(image.at(spots.levels.x, spots.levels.y))) return true;
    if (isWhite(image.at(spots.adCloseRim.x, spots.adCloseRim.y))) await press(page, spots.adClose, how);
    return false;
  }, seconds);
}
