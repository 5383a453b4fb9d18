// The page's figures in Debian's headless Chromium: what a first visit downloads (compressed as
// a static host sends it), the time to the splash's first frame, the game's tick periods in the
// page, and the renderer's processor time while the player stands idle in play.
//   node page-figures.cjs SITE_DIR MEDIA_DIR [SECONDS]
// (puppeteer-core on NODE_PATH; scripts/web-figures.sh sets it up). Prints one line a figure.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serveSite } = require('./site-server.cjs');

const [site, mediaDir, secondsText] = process.argv.slice(2);
const SECONDS = Number(secondsText || 30);

// Processor time (seconds) of the browser's renderer processes so far, from /proc.
function rendererSeconds() {
  const ticksPerSecond = 100;  // USER_HZ on Linux
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer')) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
    } catch (error) {
      // the process ended meanwhile
    }
  }
  return total;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const quantile = (values, q) => values.slice().sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];

function files(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? files(path.join(folder, entry.name)) : [path.join(folder, entry.name)]);
}

async function main() {
  // Everything the site holds is what a visit that plays the intro and the music downloads.
  let gzip = 0, brotli = 0, wasmGzip = 0, raw = 0;
  for (const file of files(site)) {
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    const zipped = zlib.gzipSync(bytes, { level: 9 }).length;
    gzip += Math.min(zipped, bytes.length);
    brotli += Math.min(zlib.brotliCompressSync(bytes).length, bytes.length);
    if (file.endsWith('.wasm')) wasmGzip = zipped;
  }
  const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
  console.log(`page size: ${mb(raw)} as files, ${mb(gzip)} gzip, ${mb(brotli)} Brotli; ` +
    `the WebAssembly ${mb(wasmGzip)} gzip (targets 3 MB and 1 MB)`);

  const server = await serveSite(site);
  const origin = 'http://127.0.0.1:' + server.address().port;
  const browser = await puppeteer.launch({
    executablePath: process.env.GRB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });

  // A first visit each time: a new profile, nothing cached.
  const firstFrames = [];
  for (let run = 0; run < 5; ++run) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(origin + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.grubbletonFirstFrame !== undefined, { timeout: 20000 });
    firstFrames.push(await page.evaluate(() => window.grubbletonFirstFrame));
    await context.close();
  }
  console.log(`splash's first frame after navigation: ${median(firstFrames).toFixed(0)} ms ` +
    `(median of ${firstFrames.length} first visits; target 1000 ms)`);

  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(origin + '/', { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module?.calledRun && !document.getElementById('splash').hidden);
  await sleep(300);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => !document.getElementById('menus').hidden, { timeout: 20000 });
  const closeMessage = async () => {
    await page.waitForFunction(() => document.getElementById('message').open, { timeout: 10000 });
    await page.keyboard.press('Enter');
  };

  // Level 1, the music playing and the player idle, as the desktop game's figure is taken.
  await page.keyboard.down('Control');
  await page.keyboard.press('F9');
  await page.keyboard.up('Control');
  await closeMessage();
  await sleep(2000);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const taskBefore = await metric('TaskDuration');
  const cpuBefore = rendererSeconds();
  const began = Date.now();
  await sleep(SECONDS * 1000);
  const taskAfter = await metric('TaskDuration');
  const cpuAfter = rendererSeconds();
  const elapsed = (Date.now() - began) / 1000;
  console.log(`renderer idle in play (level 1, the music playing): ` +
    `${(100 * (cpuAfter - cpuBefore) / elapsed).toFixed(2)}% of one core (its main thread ` +
    `${(100 * (taskAfter - taskBefore) / elapsed).toFixed(2)}%) over ${elapsed.toFixed(0)} s`);

  // Level 6, which has enemies, as a set of one level: the ticks until they catch the player.
  const set = fs.mkdtempSync(path.join(os.tmpdir(), 'grb-figures-'));
  fs.copyFileSync(path.join(mediaDir, '6.grb'), path.join(set, '1.grb'));
  fs.writeFileSync(path.join(set, 'Levels.ini'), '1\r\n');
  await (await page.$('#set-files')).uploadFile(set);
  await closeMessage();
  await page.evaluate(() => window.grubbletonTicks.splice(0));
  await page.waitForFunction(() => window.grubbletonOutcomes.length > 0, { timeout: SECONDS * 1000 })
    .catch(() => {});
  const ticks = await page.evaluate(() => window.grubbletonTicks.slice());
  for (const [timer, name] of [[1, 'player'], [3, 'enemy']]) {
    const times = ticks.filter(([t]) => t === timer).map(([, at]) => at);
    const periods = times.slice(1).map((at, i) => at - times[i]);
    if (periods.length < 10) {
      console.log(`${name} ticks: too few (${periods.length}) to measure`);
      continue;
    }
    const nominal = median(periods);
    const deviations = periods.map((p) => Math.abs(p - nominal));
    console.log(`${name} tick period in the page: median ${nominal.toFixed(2)} ms, p99 deviation ` +
      `${quantile(deviations, 0.99).toFixed(2)} ms over ${periods.length} periods (target 3 ms)`);
  }
  await browser.close();
  server.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
