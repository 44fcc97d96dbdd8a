// Every scenario played by the browser build under node gives the desktop build's transcript
// and exit code. Only the navigation mesh cache's file name differs: its folder, and a hash of
// the bake input that includes sizes in the platform's word size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildDir } from './support.mjs';

const native = process.env.SCHOOL_NATIVE_GAME || 'build/debug/app/schoolgame';
const scenarios = readdirSync('scenarios').filter((f) => f.endsWith('.scenario')).sort();

function play(command, args, cwd, env) {
  const run = spawnSync(command, args, { cwd, env, encoding: 'utf8', timeout: 300000 });
  const transcript = (run.stdout + run.stderr)
    .replace(/navmesh: loaded \S+/g, 'navmesh: loaded <cache file>');
  return { code: run.status, transcript };
}

for (const name of scenarios) {
  test(`scenarios/${name} plays the same in the browser build`, () => {
    // A fresh cache for the desktop run, as the page has: both bake the mesh.
    const cache = mkdtempSync(join(tmpdir(), 'schoolgame-cache-'));
    try {
      const desktop = play(resolve(native), ['--headless', '--scenario', `scenarios/${name}`], '.',
                           { ...process.env, XDG_CACHE_HOME: cache });
      // The page's files hold the scenarios at the same relative paths.
      const web = play(process.execPath,
                       ['--no-experimental-fetch', 'schoolgame.js', '--headless', '--scenario',
                        `scenarios/${name}`], buildDir, process.env);
      assert.equal(web.code, desktop.code, web.transcript.slice(-2000));
      assert.equal(web.transcript, desktop.transcript);
    } finally {
      rmSync(cache, { recursive: true, force: true });
    }
  });
}
