// The game's page in Debian's Chromium, driven as a player drives it: real key, click and touch
// events in, the canvas's pixels, the dialogs and the sound out.
//   node page-test.cjs SITE_DIR LEVELS_DIR SCREENSHOT_PNG MEDIA_DIR
// (puppeteer-core on NODE_PATH; scripts/web-test.sh sets it up). Exits 1 when a check fails.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serveSite } = require('./site-server.cjs');

const [site, levelsDir, screenshotPng, mediaDir] = process.argv.slice(2);
const TICK_MS = 200;

// The keys of a grbsim script of "level", "key" and "wait" lines, each at the time grbsim
// presses it.
function scriptKeys(script) {
  const names = { left: 'ArrowLeft', right: 'ArrowRight', up: 'ArrowUp', down: 'ArrowDown', space: 'Space' };
  const keys = [];
  let now = 0;
  for (const line of script.split('\n')) {
    const [verb, argument] = line.trim().split(/\s+/);
    if (verb === 'wait') now += Number(argument);
    if (verb === 'key') keys.push({ at: now, key: names[argument] });
  }
  return keys;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Player {
  constructor(browser, origin, options = {}) {
    this.browser = browser;
    this.origin = origin;
    this.options = options;
    this.complaints = [];
  }
  async open() {
    this.page = await this.browser.newPage();
    if (this.options.viewport) await this.page.setViewport(this.options.viewport);
    this.page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') {
        this.complaints.push(message.type() + ': ' + message.text());
      }
    });
    this.page.on('pageerror', (error) => this.complaints.push('page error: ' + error.message));
    await this.page.goto(this.origin + '/', { waitUntil: 'load' });
  }
  async reload() {
    await this.page.reload({ waitUntil: 'load' });
  }
  // Past the intro with a key, once the splash shows; then the main window's menus.
  async skipIntro() {
    await this.page.waitForFunction(() => !document.getElementById('splash').hidden && window.Module?.calledRun);
    await sleep(300);
    await this.page.keyboard.press('Space');
    await this.page.waitForFunction(() => !document.getElementById('menus').hidden, { timeout: 20000 });
  }
  async messageOpen() {
    return this.page.evaluate(() => document.getElementById('message').open);
  }
  async waitForMessage(timeout = 10000) {
    await this.page.waitForFunction(() => document.getElementById('message').open, { timeout });
    return this.page.evaluate(() => document.getElementById('message-text').textContent);
  }
  async closeMessage() {
    await this.page.keyboard.press('Enter');
    await this.page.waitForFunction(() => !document.getElementById('message').open);
  }
  async chord(modifier, key) {
    await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    await this.page.keyboard.up(modifier);
  }
  async status() {
    return this.page.evaluate(() => document.getElementById('status').textContent);
  }
  // Plays the keys in the rhythm of the player's ticks from the moment the ready message
  // closes, each in the tick before the one that plays it; `press` gives a key.
  async replay(keys, press) {
    // Each key goes in once the page's own player tick before it has come, so that a busy
    // machine delays the keys with the game instead of pushing two into one tick.
    const playerTicks = () => this.page.evaluate(() => window.grubbletonTickCounts[1] || 0);
    const start = await playerTicks();
    for (const { at, key } of keys) {
      await this.page.waitForFunction((count) => (window.grubbletonTickCounts[1] || 0) >= count,
        { polling: 10, timeout: 20000 }, start + Math.round(at / TICK_MS));
      await press(key);
    }
  }
}

// The board's pixels (560 × 400 at the canvas's (36, 28)) and those of a PNG of the desktop
// window's client area at the same place below its menu bar.
async function boardsDiffering(page, png) {
  const url = 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
  return page.evaluate(async (pngUrl) => {
    const board = document.getElementById('board').getContext('2d').getImageData(36, 28, 560, 400).data;
    const image = new Image();
    image.src = pngUrl;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const desktop = context.getImageData(36, 19 + 28, 560, 400).data;
    let differing = 0;
    for (let i = 0; i < board.length; i += 4) {
      if (board[i] !== desktop[i] || board[i + 1] !== desktop[i + 1] || board[i + 2] !== desktop[i + 2]) ++differing;
    }
    return differing;
  }, url);
}

async function main() {
  const server = await serveSite(site);
  const origin = 'http://127.0.0.1:' + server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'grb-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.GRB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-fake-device-for-media-stream', '--disable-gpu'],
  });
  const failures = [];
  const check = async (name, body) => {
    const began = Date.now();
    try {
      await body();
      console.log('ok   ' + name + ' (' + ((Date.now() - began) / 1000).toFixed(1) + ' s)');
    } catch (error) {
      failures.push(name);
      console.log('FAIL ' + name + ': ' + (error.stack || error));
    }
  };
  const level1 = scriptKeys(fs.readFileSync(path.join(levelsDir, 'solutions', '1.txt'), 'utf8'));
  const player = new Player(browser, origin, { viewport: { width: 1400, height: 1000 } });

  await check('level 1 is won with real keys, its board as the desktop draws it, with music and sounds', async () => {
    await player.open();
    await player.skipIntro();
    const audio = await player.page.evaluate(() => window.grubbletonAudio?.state);
    assert.equal(audio, 'running', 'the first key starts the sound');
    // The music, decoded once the first key has started the sound, then heard going on.
    await player.page.waitForFunction(() => window.grubbletonMusicPosition() >= 0, { timeout: 10000 });
    const first = await player.page.evaluate(() => window.grubbletonMusicPosition());
    await sleep(700);
    const later = await player.page.evaluate(() => window.grubbletonMusicPosition());
    assert.ok(first >= 0 && later > first + 0.3, 'the music plays: ' + first + ' → ' + later);
    await player.chord('Control', 'F9');
    await player.waitForMessage();
    if (screenshotPng) assert.equal(await boardsDiffering(player.page, screenshotPng), 0, 'board pixels differing');
    await player.closeMessage();
    await player.replay(level1, (key) => player.page.keyboard.press(key));
    await player.page.waitForFunction(() => window.grubbletonOutcomes.length > 0, { timeout: 15000 });
    assert.deepEqual(await player.page.evaluate(() => window.grubbletonOutcomes), ['won']);
    assert.ok((await player.page.evaluate(() => window.grubbletonSoundsPlayed)).includes('Apple.wav'));
    await player.closeMessage();
  });

  await check('digging sounds; F2, a reload and F3 give the level back', async () => {
    await player.chord('Control', 'KeyN');  // «Следующий уровень»
    await player.waitForMessage();
    await player.closeMessage();
    assert.match(await player.status(), /^Уровень 2/);
    // A step, then a hole into the brick diagonally below.
    await player.page.keyboard.press('ArrowRight');
    await sleep(2 * TICK_MS);
    await player.page.keyboard.press('Space');
    await player.page.waitForFunction(() => window.grubbletonSoundsPlayed.includes('Dig.wav'), { timeout: 3000 });
    const saved = await player.status();
    await player.page.keyboard.press('F2');
    await sleep(500);
    await player.reload();
    await player.skipIntro();
    await player.page.keyboard.press('F3');
    await player.waitForMessage();
    await player.closeMessage();
    const loaded = await player.status();
    assert.equal(loaded.split(' · ')[0], saved.split(' · ')[0], 'the level loaded');
  });

  await check('the saved level exported to the disk and imported back is the same file', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'grb-downloads-'));
    const session = await player.page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const stored = await player.page.evaluate(() => Array.from(FS.readFile('/player/Saved.cfg')));
    await player.page.click('[data-menu="game"] .title');
    await player.page.click('[data-command="export"]');
    const exported = path.join(downloads, 'Saved.cfg');
    for (let i = 0; i < 50 && !fs.existsSync(exported); ++i) await sleep(100);
    assert.deepEqual(Array.from(fs.readFileSync(exported)), stored, 'the file on the disk');
    // Another save in its place, then the exported one imported: the stored file is that one.
    await player.page.evaluate(() => FS.writeFile('/player/Saved.cfg', '"1"\r\n'));
    await (await player.page.$('#import-file')).uploadFile(exported);
    await player.page.waitForFunction((bytes) => {
      const now = Array.from(FS.readFile('/player/Saved.cfg'));
      return now.length === bytes.length && now.every((b, i) => b === bytes[i]);
    }, {}, stored);
    await player.page.keyboard.press('F3');
    await player.waitForMessage();
    await player.closeMessage();
    assert.match(await player.status(), /^Уровень 2/);
  });

  await check('a damaged stored Saved.cfg gets the game\'s message and nothing else is lost', async () => {
    await player.page.evaluate(() => {
      FS.writeFile('/player/Saved.cfg', 'not a level number');
    });
    const before = await player.status();
    await player.page.keyboard.press('F3');
    const text = await player.waitForMessage();
    assert.match(text, /Saved\.cfg/);
    await player.closeMessage();
    assert.equal(await player.status(), before);
  });

  await check('a set of two levels opened from files is played; a damaged one is refused, naming it', async () => {
    const set = fs.mkdtempSync(path.join(os.tmpdir(), 'grb-set-'));
    fs.copyFileSync(path.join(mediaDir, '1.grb'), path.join(set, '1.grb'));
    fs.copyFileSync(path.join(mediaDir, '2.grb'), path.join(set, '2.grb'));
    fs.writeFileSync(path.join(set, 'Levels.ini'), '2\r\n');
    const input = await player.page.$('#set-files');
    // The set's folder, chosen as a player chooses it.
    await input.uploadFile(set);
    const ready = await player.waitForMessage();
    assert.match(ready, /./);
    await player.closeMessage();
    assert.match(await player.status(), /^Уровень 1/);
    fs.writeFileSync(path.join(set, '2.grb'), 'damaged');
    await input.uploadFile(set);
    const refusal = await player.waitForMessage();
    assert.match(refusal, /№2/);
    await player.closeMessage();
  });

  await check('a game controller confirms the ready message, walks and digs', async () => {
    // A standard controller as the browser's Gamepad API shows one.
    await player.page.evaluate(() => {
      const pad = {
        id: 'test controller', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
      window.dispatchEvent(new Event('gamepadconnected'));
      window.grubbletonSoundsPlayed.length = 0;
    });
    const press = async (button) => {
      await player.page.evaluate((b) => { window.testPad.buttons[b].pressed = true; }, button);
      await sleep(120);
      await player.page.evaluate((b) => { window.testPad.buttons[b].pressed = false; }, button);
      await sleep(2 * TICK_MS);
    };
    await player.chord('Control', 'F9');
    await player.waitForMessage();
    await press(0);  // the south button confirms
    await player.page.waitForFunction(() => !document.getElementById('message').open, { timeout: 3000 });
    await press(15);  // right on the d-pad
    await press(0);  // the south button digs
    await player.page.waitForFunction(() => window.grubbletonSoundsPlayed.includes('Dig.wav'), { timeout: 3000 });
  });

  await check('Tab opens the console, which asks for a command', async () => {
    await player.page.keyboard.press('Tab');
    await player.waitForMessage(3000);
    assert.equal(await player.page.evaluate(() => document.getElementById('message-input').hidden), false);
    await player.page.keyboard.type('nothing');
    await player.closeMessage();
  });

  await check('the page said no error and no warning', async () => {
    assert.deepEqual(player.complaints, []);
  });

  await check('on a phone-sized touch screen the on-screen controls win level 1', async () => {
    const phone = new Player(browser, origin, {
      viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    });
    await phone.open();
    await phone.page.waitForFunction(() => !document.getElementById('splash').hidden && window.Module?.calledRun);
    await phone.page.touchscreen.tap(195, 300);
    await phone.page.waitForFunction(() => !document.getElementById('menus').hidden, { timeout: 20000 });
    await phone.chord('Control', 'F9');
    await phone.waitForMessage();
    await phone.page.tap('#message-ok');
    await phone.page.waitForFunction(() => !document.getElementById('message').open);
    const codes = { ArrowLeft: 37, ArrowRight: 39, ArrowUp: 38, ArrowDown: 40, Space: 32 };
    await phone.replay(level1, (key) => phone.page.tap('#touch [data-key="' + codes[key] + '"]'));
    await phone.page.waitForFunction(() => window.grubbletonOutcomes.length > 0, { timeout: 15000 });
    assert.deepEqual(await phone.page.evaluate(() => window.grubbletonOutcomes), ['won']);
    const shots = process.env.GRB_WEB_SHOTS;
    if (shots) {
      await phone.page.screenshot({ path: path.join(shots, 'phone-portrait.png') });
      await phone.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      await sleep(300);
      await phone.page.screenshot({ path: path.join(shots, 'phone-landscape.png') });
    }
    assert.deepEqual(phone.complaints, []);
  });

  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
