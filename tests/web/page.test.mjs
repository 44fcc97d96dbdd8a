// The game in headless Chromium (software WebGL): the page loads, reaches the main menu, plays
// from a touch, and keeps the player's settings over a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isBlue, isGreen, openGame, press, reachMenu, screenshot, spots, waitFor } from './support.mjs';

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

test('a tap on PLAY goes to the loading screen', () =>
  withGame(async ({ page }) => {
    assert.ok(await reachMenu(page, 'touch'), 'no main menu');
    await press(page, spots.play, 'touch');
    // The loading screen replaces the menu and its buttons.
    const loading = await waitFor(page, (image) => !isGreen(image.at(spots.play.x, spots.play.y)), 20);
    await screenshot(page, shot('loading'));
    assert.ok(loading, 'still on the main menu');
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
