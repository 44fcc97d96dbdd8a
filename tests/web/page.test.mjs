// The game in headless Chromium (software WebGL): the page loads, reaches the main menu, plays
// from the boot screen into the school with touch, and keeps settings and progress over a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  changed, isBlue, isGreen, openGame, press, reachMenu, screenshot, spots, touchDrag, waitFor,
  waitForLog,
} from './support.mjs';

const shot = (name) => join(tmpdir(), `schoolgame_web_${name}.png`);

async function withGame(body) {
  const game = await openGame();
  try {
    await body(game);
  } catch (e) {
    e.message += '\nlast lines of the page:\n' + game.log.slice(-15).join('\n');
    throw e;
  } finally {
    await game.close();
  }
}

test('the page reaches the main menu: PLAY and its buttons on the night-blue board', () =>
  withGame(async ({ page, log }) => {
    assert.ok(await reachMenu(page), 'no main menu');
    const image = await screenshot(page, shot('menu'));
    assert.ok(isBlue(image.at(spots.levels.x, spots.levels.y)));
    assert.ok(isGreen(image.at(spots.play.x, spots.play.y)));
    const settings = image.at(spots.settings.x, spots.settings.y);
    assert.ok(settings.b > settings.r && settings.r > 60, `settings ${JSON.stringify(settings)}`);
    // The menu's night-blue background around the board.
    const bg = image.at(40, 400);
    assert.ok(bg.b > bg.r && bg.r < 80, `background ${JSON.stringify(bg)}`);
    assert.ok(log.some((l) => l.includes('OpenGL ES 3.0')), 'not on WebGL 2');
    assert.ok(!log.some((l) => l.startsWith('page error')));
  }));

test('touch goes from the boot screen through PLAY and loading into the school and walks; the welcome stays closed after a reload', () =>
  withGame(async ({ page, log }) => {
    const intoSchool = async (name) => {
      assert.ok(await reachMenu(page, 'touch'), 'no main menu');
      await page.waitForTimeout(500);  // the menu's buttons listen from its second frame on
      const from = log.length;
      await press(page, spots.play, 'touch');
      // The loading screen replaces the menu and its buttons, then the school starts.
      const loading = await waitFor(page, (image) => !isGreen(image.at(spots.play.x, spots.play.y)), 20);
      await screenshot(page, shot(`${name}_loading`));
      assert.ok(loading, 'still on the main menu');
      assert.ok(await waitForLog(log, 'Level Started number 0', from, 60), 'the school did not start');
      await page.waitForTimeout(1500);
      return screenshot(page, shot(name));
    };
    const first = await intoSchool('school');
    assert.ok(isGreen(first.at(spots.welcomeStart.x, spots.welcomeStart.y)), 'no welcome on the first visit');
    await press(page, spots.welcomeStart, 'touch');
    await page.waitForTimeout(1000);
    const still = await screenshot(page);
    assert.ok(!isGreen(still.at(spots.welcomeStart.x, spots.welcomeStart.y)), 'the welcome stays open');
    // The stick held forward walks the player, and the camera with them: the classroom moves.
    const view = { x: 300, y: 160, width: 700, height: 300 };
    await page.waitForTimeout(1000);
    const idle = changed(still, await screenshot(page), view);
    await touchDrag(page, spots.stick, { x: spots.stick.x, y: spots.stick.y - 70 }, 1.5);
    const walked = changed(still, await screenshot(page, shot('school_walked')), view);
    assert.ok(walked > 0.08 && walked > 5 * idle, `the view moved ${walked} (idle ${idle})`);
    await page.reload();
    const again = await intoSchool('school_reloaded');
    assert.ok(!isGreen(again.at(spots.welcomeStart.x, spots.welcomeStart.y)), 'the welcome is back after the reload');
    assert.ok(!log.some((l) => l.startsWith('page error')));
  }));

test('a setting changed in the menu is still there after a reload', () =>
  withGame(async ({ page, log }) => {
    const vibrationOn = async () => {
      await page.waitForTimeout(500);  // the menu's buttons listen from its second frame on
      await press(page, spots.settings);
      await page.waitForTimeout(1000);
      return isGreen((await screenshot(page, shot('settings'))).at(spots.vibration.x, spots.vibration.y));
    };
    assert.ok(await reachMenu(page), 'no main menu');
    assert.equal(await vibrationOn(), true, 'vibration starts on');
    await press(page, spots.vibration, 'touch');
    await page.waitForTimeout(1000);
    assert.ok(!isGreen((await screenshot(page)).at(spots.vibration.x, spots.vibration.y)));
    await page.reload();
    assert.ok(await reachMenu(page), 'no main menu after the reload');
    assert.equal(await vibrationOn(), false, 'vibration is on again after the reload');
    await screenshot(page, shot('settings_reloaded'));
    assert.ok(!log.some((l) => l.includes('prefs: cannot use')));
  }));

test('a change made in the same millisecond as the last copy to the browser storage is kept', () =>
  withGame(async ({ page }) => {
    const file = '/home/web_user/.local/share/schoolgame/same_millisecond';
    const started = () => page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun,
                                                null, { timeout: 60000 });
    await started();
    await page.evaluate(async (file) => {
      const copy = () => new Promise((done, fail) => Module.FS.syncfs(false, (e) => (e ? fail(e) : done())));
      const now = Date.now;
      Date.now = () => 1e12;  // the clock stands still: both changes in one millisecond
      try {
        Module.FS.writeFile(file, 'first');
        await copy();
        Module.FS.writeFile(file, 'second');
        await copy();
      } finally {
        Date.now = now;
      }
    }, file);
    await page.reload();
    await started();
    assert.equal(await page.evaluate((file) => Module.FS.readFile(file, { encoding: 'utf8' }), file), 'second');
  }));
