// Plays the browser build in headless Chromium by touch only, as a child would on a phone, and
// measures it: bytes of a first visit, navigation to first frame, frame time while cards flip.
// Usage: node play.mjs SITE_DIR [OUT_DIR]   (OUT_DIR gets screenshots and figures.json)
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite } from './serve.mjs';
import { check, failures, median, must, percentile, Stop } from './checks.mjs';
import { backs, center, chromiumPath, difficultyButton, GamePage, inside, pictureName, pictures, quads, textItem } from './game_page.mjs';
import { openBook, playRound, settledTable, throughStory } from './moves.mjs';

const siteDir = process.argv[2];
const outDir = process.argv[3] || fs.mkdtempSync('/tmp/castle-pairs-web-');
fs.mkdirSync(outDir, { recursive: true });
const SEED = 7;

// Hidden means paused: the page is hidden (as a phone's switch of apps or its lock does) and
// shown again, both ways a browser says so. While hidden the audio context's clock and the
// game's time stand still; shown, both run again. The frames go on in a headless page that
// is only told it is hidden, so game time stopping is the game's doing.
async function hiddenMeansPaused(g) {
  const read = () => g.page.evaluate(() => ({ audio: Module.SDL2.audioContext.currentTime, state: Module.SDL2.audioContext.state,
                                              game: Module.pairsDescribeFrame().gameSeconds }));
  const ways = [
    { name: 'visibilitychange', hide: () => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, show: () => {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      } },
    { name: 'pagehide', hide: () => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })),
      show: () => window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true })) },
  ];
  for (const way of ways) {
    await g.page.evaluate(way.hide);
    await g.page.waitForTimeout(300);  // the context takes a moment to stop
    const a = await read();
    await g.page.waitForTimeout(700);
    const b = await read();
    check(b.state === 'suspended' && b.audio === a.audio && b.game === a.game,
          `${way.name}: hidden, the sound's clock and game time stop (audio ${a.state} ${a.audio.toFixed(3)} -> ` +
          `${b.audio.toFixed(3)} s, game ${a.game.toFixed(3)} -> ${b.game.toFixed(3)} s)`);
    await g.page.evaluate(way.show);
    await g.page.waitForTimeout(300);
    const c = await read();
    await g.page.waitForTimeout(700);
    const d = await read();
    check(d.state === 'running' && d.audio - c.audio > 0.3 && d.game - c.game > 0.3,
          `${way.name}: shown again, both run (audio ${c.audio.toFixed(3)} -> ${d.audio.toFixed(3)} s, ` +
          `game ${c.game.toFixed(3)} -> ${d.game.toFixed(3)} s)`);
  }
}

// A first visit on Lighthouse's mobile profile: 150 ms round trips, 1.6 Mbit/s down, 750 kbit/s
// up, the processor slowed four times. The castle is the first thing drawn and fills as the
// files come in; the game's first frame replaces it.
async function throttledFirstVisit(g) {
  const cdp = await g.page.context().newCDPSession(g.page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
                                                       downloadThroughput: 1638.4 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const samples = [];
  await g.page.goto(url, { waitUntil: 'commit' });
  for (let i = 0; i < 1200; ++i) {
    const s = await g.page.evaluate(() => ({
      progress: window.Module ? Module.pairsProgress : undefined,
      castle: !!document.getElementById('loading'),
      first: window.Module ? Module.pairsFirstFrameAt : undefined,
    })).catch(() => null);
    if (s) samples.push(s);
    if (s && s.first > 0) break;
    await g.page.waitForTimeout(50);
  }
  const paint = await g.page.evaluate(() => {
    const p = performance.getEntriesByName('first-contentful-paint')[0];
    return p ? p.startTime : -1;
  });
  const first = samples.length ? samples[samples.length - 1].first : 0;
  figures.throttled = { firstPictureMs: Math.round(paint), firstFrameMs: Math.round(first || -1) };
  check(paint > 0 && paint < 1000, `on a phone's network the castle is drawn in under 1 s (${Math.round(paint)} ms)`);
  const filling = samples.filter((s) => s.castle && s.progress > 0 && s.progress < 1).map((s) => s.progress);
  check(filling.length >= 3 && filling.every((p, i) => i === 0 || p >= filling[i - 1]),
        `the castle fills as the download goes (${filling.length} steps between empty and full seen)`);
  check(first > 0, `the first frame comes (${Math.round(first)} ms after the start of the navigation)`);
  check(!(await g.page.evaluate(() => !!document.getElementById('loading'))), 'the first frame replaces the castle');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}

const site = await serveSite(siteDir);
const base = `http://127.0.0.1:${site.port}/`;
const url = `${base}?seed=${SEED}&lang=EN`;
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--disable-quic', '--no-first-run', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
// Each device is a browser with a profile of its own on disk, as on a phone: its HTTP cache
// lets the service worker take in the files the page has just loaded without fetching them again.
const profiles = [];
const contexts = [];
async function device(options) {
  const dir = fs.mkdtempSync('/tmp/castle-pairs-profile-');
  profiles.push(dir);
  const c = await chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), headless: true, args,
                                                          hasTouch: true, isMobile: true, ...options });
  contexts.push(c);
  return c;
}
const figures = {};

try {
  const context = await device({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
  let g = new GamePage(context.pages()[0] || await context.newPage(), 'phone-landscape', outDir);

  // ---- first visit ----
  await g.open(url);
  figures.navigationToFirstFrameMs = Math.round(await g.page.evaluate(() => Module.pairsFirstFrameAt));
  const firstFrameAt = await g.page.evaluate(() => performance.timeOrigin + Module.pairsFirstFrameAt);
  const play = await g.waitFor('the play button', textItem('Play'));
  await g.page.waitForLoadState('networkidle');
  // The service worker takes the site in for offline starts: part of a first visit's cost.
  check(await g.page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active)), 'the service worker is active');
  // The language's voices, fetched before the worker watched the page, are kept all the same.
  let voicesKept = false;
  for (let i = 0; i < 50 && !voicesKept; ++i) {
    voicesKept = await g.page.evaluate(async () => {
      for (const k of await caches.keys()) if (await (await caches.open(k)).match('voices/EN.pack')) return true;
      return false;
    });
    if (!voicesKept) await new Promise((r) => setTimeout(r, 200));
  }
  check(voicesKept, 'the first visit keeps the English voices for offline');
  await g.page.waitForLoadState('networkidle');
  figures.firstVisitBytesGzip = site.stats.bytes;
  figures.firstVisitFiles = site.stats.files.map((f) => `${f.path} ${f.bytes}`);
  // What the first frame waits for: what was sent before it was drawn. The music, the other
  // scripts' fonts, the voices and the offline copy come after it.
  const before = site.stats.files.filter((f) => f.at <= firstFrameAt);
  figures.firstScreenBytesGzip = before.reduce((n, f) => n + f.bytes, 0);
  figures.firstScreenFiles = before.map((f) => `${f.path} ${f.bytes}`);
  check(figures.firstScreenBytesGzip <= 1.6e6,
        `a first visit moves at most 1.6 MB gzip before the game is on screen (${figures.firstScreenBytesGzip} bytes; ` +
        `${figures.firstVisitBytesGzip} with what follows it: music, fonts, voices, the offline copy)`);
  const after = site.stats.files.filter((f) => f.at > firstFrameAt).map((f) => f.path);
  check(['/castle-pairs-music.data', '/castle-pairs-fonts.data'].every((p) => after.includes(p)) &&
        !before.some((f) => /music|fonts/.test(f.path)), 'the music and the other scripts\' fonts come after the first frame');
  await g.shot('phone-landscape-start');
  check(await g.page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight &&
                                     document.scrollingElement.scrollWidth <= innerWidth),
        'the page does not scroll');

  // ---- sound on the first tap, the sound switch kept across a reload and a new tab ----
  const soundOn = await g.waitFor('the sound switch (on)', (f) => quads(f, 'btn_sound_on')[0]);
  await g.tapOnNewScreen(center(soundOn));
  must(await g.page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                                          Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 })
         .then(() => true, () => false), 'the audio context is running after the first tap');
  await hiddenMeansPaused(g);
  await g.waitFor('the sound switch to show off', (f) => quads(f, 'btn_sound_off')[0]);
  await g.waitFrames(2);  // written before the next frame
  await g.page.reload();
  await g.page.waitForFunction(() => window.Module && Module.pairsFirstFrameAt > 0, null, { timeout: 30000 });
  check(!!(await g.waitFor('the sound switch after a reload', (f) => quads(f, 'btn_sound_on')[0] || quads(f, 'btn_sound_off')[0])
           .then((q) => q.texture.includes('btn_sound_off'))), 'the sound switch is still off after a reload');
  await g.page.close();  // a closed tab
  g = new GamePage(await context.newPage(), 'phone-landscape', outDir);
  await g.open(url);
  check((await g.waitFor('the sound switch in a new tab', (f) => quads(f, 'btn_sound_on')[0] || quads(f, 'btn_sound_off')[0]))
          .texture.includes('btn_sound_off'), 'the sound switch is still off in a new tab');

  // ---- play, four cards, a whole round, the next round ----
  await g.tapOnNewScreen(center(await g.waitFor('the play button', textItem('Play'))));
  check(await throughStory(g) >= 3, 'the first play tells the story, line by line, into the difficulty screen');
  const four = await g.waitFor('the four-card button', (f) => difficultyButton(f, 4));
  await g.shot('phone-landscape-difficulty');
  await g.tapOnNewScreen(center(four));
  await settledTable(g, 4);
  await g.shot('phone-landscape-round');
  const flipsFrom = await g.page.evaluate(() => performance.now());
  const pairs = await playRound(g, 4);
  const flipFrames = await g.page.evaluate((t) => Module.pairsFrames.filter((f) => f.at >= t), flipsFrom);
  check(pairs === 2, 'a four-card round is won with two pairs');
  await g.shot('phone-landscape-won');
  await g.waitFor('the next round to be dealt', (f) => backs(f).length === 4 && pictures(f).length === 0, 15000);
  check(true, 'the next round is dealt face down');
  const intervals = flipFrames.slice(1).map((f, i) => f.at - flipFrames[i].at);
  figures.flipFrameStepMs = { median: +median(flipFrames.map((f) => f.took)).toFixed(2),
                              p95: +percentile(flipFrames.map((f) => f.took), 0.95).toFixed(2) };
  figures.flipFrameIntervalMs = { median: +median(intervals).toFixed(2), p95: +percentile(intervals, 0.95).toFixed(2),
                                  frames: flipFrames.length };

  // ---- a rotation in the middle of a round keeps the round ----
  await playRound(g, 4, async (found, cards) => {
    const before = pictures(await g.frame()).map(pictureName).sort();
    await g.page.setViewportSize({ width: 390, height: 844 });
    await g.waitFor('the portrait screen', (f) => f.width === 390 && f.height === 844);
    const after = await settledTable(g, 4);
    const open = pictures(await g.frame()).map(pictureName).sort();
    check(JSON.stringify(open) === JSON.stringify(before) && found === 1,
          `the open pair stays open after turning the phone (${open.join(', ')})`);
    await g.shot('phone-portrait-round');
    return after;
  });
  check(true, 'the round begun in landscape is won in portrait');
  check(g.errors.length === 0, `no console errors on the phone (${g.errors.join(' | ')})`);
  fs.writeFileSync(path.join(outDir, 'console-phone.txt'), g.log.join('\n') + '\n');
  await g.page.close();

  // ---- the sticker book: the pairs found are stickers on the map, which follows the finger ----
  const bk = new GamePage(await context.newPage(), 'book', outDir);
  await bk.open(url);
  const inBook = await openBook(bk);
  await bk.shot('phone-landscape-book');
  // The stickers move with the map; the pages' pictures along the top stay. One of two drags
  // the other way round has room, wherever the map opened.
  let stickers = [];
  for (const dx of [90, -90]) {
    const before = pictures(await bk.frame()).map((q) => ({ name: pictureName(q), x: q.x, y: q.y }));
    await bk.drag({ x: 422, y: 250 }, { x: dx, y: 0 });
    const after = pictures(await bk.frame()).map((q) => ({ name: pictureName(q), x: q.x, y: q.y }));
    stickers = after.filter((a) => before.some((b) => b.name === a.name && Math.abs(a.x - b.x - dx) < 6 && Math.abs(a.y - b.y) < 3));
    if (stickers.length) break;
  }
  check(stickers.length > 0, `a drag across the book moves the stickers with the finger (${stickers.map((q) => q.name).join(', ')})`);
  check(bk.errors.length === 0, `no console errors in the sticker book (${bk.errors.join(' | ')})`);
  await bk.page.close();

  // ---- a second load with the network cut still starts ----
  const bytesBefore = site.stats.bytes;
  await context.setOffline(true);
  const off = new GamePage(await context.newPage(), 'offline', outDir);
  await off.open(url);
  // The book was kept on the device: the same stickers where they were.
  const offBook = await openBook(off);
  const names = (list) => list.map((q) => q.name).sort().join(', ');
  check(stickers.length > 0 && names(offBook) === names(inBook) &&
        inBook.every((a) => offBook.some((b) => b.name === a.name && Math.abs(a.x - b.x) < 2 && Math.abs(a.y - b.y) < 2)),
        `after a reload, offline, the book shows the same stickers in the same places (${names(offBook)})`);
  await off.tapOnNewScreen(center(await off.waitFor('the book\'s close button', (f) => quads(f, 'btn_close')[0])));
  await off.tapOnNewScreen(center(await off.waitFor('the play button offline', textItem('Play'))));
  await off.tapOnNewScreen(center(await off.waitFor('the four-card button offline', (f) => difficultyButton(f, 4))));
  await settledTable(off, 4);
  check(site.stats.bytes === bytesBefore, 'the game starts and deals with the network cut');
  await off.shot('phone-landscape-offline');
  // The remote configuration cannot be reached: that failure, and nothing else, is logged as an error.
  const unexpected = off.errors.filter((e) => !/^\[ERROR\] Error \.\. /.test(e) && !/ERR_INTERNET_DISCONNECTED/.test(e));
  check(unexpected.length === 0, `offline, no console errors but the configuration's (${unexpected.join(' | ')})`);
  fs.writeFileSync(path.join(outDir, 'console-offline.txt'), off.log.join('\n') + '\n');
  await context.setOffline(false);
  await off.page.close();

  // ---- a damaged voice pack is never kept: served once, then the good one ----
  // A captive portal answers 200 with its own page; a dropped connection leaves half a pack.
  const goodPack = fs.readFileSync(path.join(siteDir, 'voices', 'DE.pack'));
  const keptPackBytes = (p) => p.evaluate(async () => {
    for (const k of await caches.keys()) {
      const hit = await (await caches.open(k)).match('voices/DE.pack');
      if (hit) return (await hit.arrayBuffer()).byteLength;
    }
    return 0;
  });
  const v = new GamePage(await context.newPage(), 'voices', outDir);
  const voicesOutcome = async (p) => {
    for (let i = 0; i < 200; ++i) {
      const line = p.log.find((l) => /the voices of DE (could not be fetched|are in)/.test(l));
      if (line) return line;
      await p.page.waitForTimeout(50);
    }
    return 'nothing';
  };
  const damaged = [
    { name: 'a captive portal\'s page', type: 'text/html; charset=utf-8',
      body: Buffer.from('<!doctype html><title>Sign in</title><p>Sign in to use this network.</p>') },
    { name: 'a pack cut to half its length', type: 'application/octet-stream', body: goodPack.subarray(0, goodPack.length >> 1) },
    { name: 'a pack damaged where it was kept', kept: true },
  ];
  for (const c of damaged) {
    let served = 0;
    if (c.kept) {
      // Put straight into the worker's cache, in place of the good pack.
      await v.page.evaluate(async () => {
        const k = (await caches.keys()).find((n) => n.startsWith('castle-pairs-'));
        await (await caches.open(k)).put('voices/DE.pack', new Response('not a pack'));
      });
    } else {
      // The good pack kept by the case before goes, so that the worker asks the network.
      await v.page.evaluate(async () => {
        for (const k of await caches.keys()) await (await caches.open(k)).delete('voices/DE.pack');
      }).catch(() => {});
      site.tamper = (rel) => (rel === '/voices/DE.pack' && !served++ ? { status: 200, type: c.type, body: c.body } : null);
      v.log.length = 0;
      await v.open(`${base}?seed=${SEED}&lang=DE`);
      const first = await voicesOutcome(v);
      check(/could not be fetched/.test(first) && served === 1, `${c.name}: the page refuses it (${first})`);
      check(await keptPackBytes(v.page) === 0, `${c.name}: the worker does not keep it`);
    }
    v.log.length = 0;
    await v.open(`${base}?seed=${SEED}&lang=DE`);
    const then = await voicesOutcome(v);
    check(/are in/.test(then), `${c.name}, then the good pack: German speaks (${then})`);
    check(await keptPackBytes(v.page) === goodPack.length, `${c.name}, then the good pack: that one is kept`);
    site.tamper = null;
  }
  await v.page.close();

  // ---- ?lang= as a link gives it: any case, and a code this build lacks ----
  // A fresh profile, so that no language is remembered: the unknown code comes first.
  const langs = await device({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 });
  const l = new GamePage(langs.pages()[0] || await langs.newPage(), 'lang', outDir);
  for (const c of [{ q: 'ZZ', play: 'Play', name: 'English' }, { q: 'de', play: 'Spielen', name: 'Deutsch' },
                   { q: 'pt_br', play: 'Jogar', name: 'Brasileiro' }, { q: 'Pt-Br', play: 'Jogar', name: 'Brasileiro' }]) {
    l.log.length = 0;
    l.errors.length = 0;
    const started = await l.open(`${base}?seed=${SEED}&lang=${c.q}`).then(() => true, () => false);
    const shown = started && await l.waitFor(`the start screen in ${c.name}`, (f) => textItem(c.play)(f) && textItem(c.name)(f))
      .then(() => true, () => false);
    check(shown, `?lang=${c.q} starts in ${c.name}`);
    const told = l.log.filter((x) => x.includes(`'${c.q}'`));
    check(told.length === (c.q === 'ZZ' ? 1 : 0), `?lang=${c.q}: ${c.q === 'ZZ' ? 'one console line' : 'no line'} about the code (${told.join(' | ')})`);
    check(l.errors.length === 0, `?lang=${c.q}: no console errors (${l.errors.join(' | ')})`);
  }
  await langs.close();

  // ---- two tabs, each changing a different key: a new tab has both changes ----
  const shared = await device({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 });
  const tabA = new GamePage(shared.pages()[0] || await shared.newPage(), 'tab-a', outDir);
  const tabB = new GamePage(await shared.newPage(), 'tab-b', outDir);
  await tabA.open(url);
  await tabB.open(url);
  await tabA.tap(center(await tabA.waitFor('tab A: the sound switch (on)', (f) => quads(f, 'btn_sound_on')[0])));
  await tabA.waitFor('tab A: the sound switch to show off', (f) => quads(f, 'btn_sound_off')[0]);
  await tabB.tap(center(await tabB.waitFor('tab B: the music switch (on)', (f) => quads(f, 'btn_music_on')[0])));
  await tabB.waitFor('tab B: the music switch to show off', (f) => quads(f, 'btn_music_off')[0]);
  for (const tab of [tabA, tabB]) {
    await tab.waitFrames(3);
    await tab.page.waitForFunction(() => !Module.pairsStorageDirty, null, { timeout: 10000 });
  }
  await tabA.page.waitForTimeout(500);  // the last copy to the browser's storage
  const tabC = new GamePage(await shared.newPage(), 'tab-c', outDir);
  await tabC.open(url);
  const switches = await tabC.waitFor('tab C: both switches', (f) => {
    const sound = quads(f, 'btn_sound_on')[0] || quads(f, 'btn_sound_off')[0];
    const music = quads(f, 'btn_music_on')[0] || quads(f, 'btn_music_off')[0];
    return sound && music && { sound: sound.texture.includes('_off') ? 'off' : 'on', music: music.texture.includes('_off') ? 'off' : 'on' };
  });
  check(switches.sound === 'off' && switches.music === 'off',
        `two tabs changed sound and music: a new tab has both (sound ${switches.sound}, music ${switches.music})`);
  const tabErrors = [tabA, tabB, tabC].flatMap((t) => t.errors);
  check(tabErrors.length === 0, `no console errors in the three tabs (${tabErrors.join(' | ')})`);
  await shared.close();

  // ---- a tablet ----
  const tablet = await device({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
  const t = new GamePage(await tablet.newPage(), 'tablet', outDir);
  await t.open(url);
  await t.waitFor('the play button', textItem('Play'));
  await t.shot('tablet-start');
  await t.tapOnNewScreen(center(await t.waitFor('the play button', textItem('Play'))));
  // Sound is on here: each line of the story is read from the English pack as it is spoken.
  check(await throughStory(t) >= 3, 'the tablet tells the story too');
  check(t.log.some((l) => /the voices of EN are in/.test(l)), 'the English voices were fetched');
  const unspoken = t.log.filter((l) => /Voice '.*' is not in the asset folders/.test(l));
  check(unspoken.length === 0, `every line of the story had its voice (${unspoken.join(' | ')})`);
  await t.tapOnNewScreen(center(await t.waitFor('the four-card button', (f) => difficultyButton(f, 4))));
  await settledTable(t, 4);
  await t.shot('tablet-round');
  // Every script the language files use is drawn by the cut-down fonts, and shaped.
  for (const lang of ['TH', 'HI', 'JA', 'KO', 'ZH_TW', 'EL', 'RU', 'VI', 'AR', 'HE', 'FA', 'UR', 'BE', 'LA']) {
    await t.page.goto(`${base}?seed=${SEED}&lang=${lang}`);
    await t.page.waitForFunction(() => window.Module && Module.pairsFirstFrameAt > 0, null, { timeout: 30000 });
    const f = await t.waitFor(`the ${lang} start screen`, (f) => f.items.some((i) => i.text) && f);
    await t.waitFrames(2);
    const missing = (await t.frame()).missingGlyphs.map((c) => 'U+' + c.toString(16).toUpperCase());
    check(missing.length === 0, `${lang}: no character without a glyph on the start screen (${missing.join(' ')})`);
    if (lang === 'TH' || lang === 'HI') await t.shot(`tablet-start-${lang}`);
  }
  // ---- a round against the dragon, by touch ----
  await t.page.goto(url);
  await t.page.waitForFunction(() => window.Module && Module.pairsFirstFrameAt > 0, null, { timeout: 30000 });
  await t.tapOnNewScreen(center(await t.waitFor('the play button', textItem('Play'))));
  const dragonButton = await t.waitFor('the dragon button', (f) => difficultyButton(f, 4) && quads(f, 'icons/dragon.svg')[0]);
  await t.tapOnNewScreen(center(dragonButton));
  await t.waitFor('the dragon button to show as chosen', (f) =>
    quads(f, 'who_plate_chosen.svg').find((p) => inside(center(dragonButton), p)));
  await t.shot('tablet-who-plays');
  // The themes: the picture at the end of the who-plays row opens them; the animals' lion, beside
  // the chosen 'everything', is pressed, and the dragon's round deals only animals.
  await t.tapOnNewScreen(center(await t.waitFor('the themes\' button', (f) => quads(f, 'pictures/rainbow.svg')[0])));
  const lion = await t.waitFor('the themes, the lion beside the rainbow', (f) => !difficultyButton(f, 4) &&
    quads(f, 'pictures/rainbow.svg')[0] && quads(f, 'pictures/lion.svg')[0]);
  await t.shot('tablet-themes');
  await t.tapOnNewScreen(center(lion));
  await t.waitFor('the difficulty screen with the lion in the row', (f) => difficultyButton(f, 8) &&
    quads(f, 'pictures/lion.svg')[0] && !quads(f, 'pictures/rainbow.svg')[0]);
  check(true, 'the themes open from the who-plays row and a press on the lion chooses the animals');
  // Eight cards: a child who forgets takes the first two face-down cards each turn, and misses.
  await t.tapOnNewScreen(center(await t.waitFor('the eight-card button', (f) => difficultyButton(f, 8))));
  await t.waitFor('the cards to turn face down', (f) => backs(f).length === 8, 15000);
  const size = (f, name) => Math.max(0, ...quads(f, `icons/${name}.svg`).map((q) => q.h));
  const dragonsTurn = (f) => size(f, 'dragon') > size(f, 'child');
  let pawSeen = false, dragonTurns = 0, childTurns = 0, wasDragons = false;
  const dealt = new Set();
  const roundEnd = Date.now() + 90000;
  for (;;) {
    const f = await t.frame();
    pictures(f).forEach((p) => dealt.add(pictureName(p)));
    if (quads(f, 'icons/crown.svg').length) break;
    if (Date.now() > roundEnd) throw new Stop('the round against the dragon never ended');
    if (dragonsTurn(f)) {
      if (!wasDragons) dragonTurns += 1;
      wasDragons = true;
      pawSeen = pawSeen || quads(f, 'icons/paw.svg').length > 0;
      if (pawSeen && dragonTurns === 1 && !fs.existsSync(path.join(outDir, 'tablet-dragon-turn.png'))) await t.shot('tablet-dragon-turn');
      await t.page.waitForTimeout(50);
      continue;
    }
    wasDragons = false;
    // The child's turn: two face-down cards, one after the other.
    const down = backs(f);
    if (down.length < 2) { await t.page.waitForTimeout(50); continue; }
    childTurns += 1;
    for (const card of [down[0], down[1]]) {
      await t.tap(center(card));
      await t.waitFor('the card to open', (g) => pictures(g).some((p) => inside(center(p), card)) ||
                                                  quads(g, 'icons/crown.svg').length, 5000).catch(() => {});
    }
    await t.page.waitForTimeout(1300);  // a wrong pair turns back and the turn passes
  }
  await t.shot('tablet-dragon-won');
  check(dragonTurns > 0 && childTurns > 0, `the child and the dragon took turns (${childTurns} and ${dragonTurns})`);
  check(pawSeen, 'the dragon\'s paw showed where it was about to tap');
  check(true, 'a round against the dragon is played to its crown by touch');
  const animals = JSON.parse(fs.readFileSync(new URL('../../assets/themes.json', import.meta.url)))
    .themes.find((th) => th.id === 'animals').pictures;
  const strays = [...dealt].filter((n) => !animals.includes(n));
  check(dealt.size === 4 && strays.length === 0,
        `the animals were dealt, and nothing else (${[...dealt].join(', ')}${strays.length ? '; not animals: ' + strays.join(', ') : ''})`);
  // The fonts of other scripts come after the first frame: the language screen shows every
  // language's own name in its own letters once they are in.
  await t.page.goto(`${base}?seed=${SEED}&lang=EN&scene=LanguageSetup`);
  await t.page.waitForFunction(() => window.Module && Module.pairsFontsIn, null, { timeout: 30000 });
  await t.waitFrames(3);
  const notDrawn = (await t.frame()).missingGlyphs.map((c) => 'U+' + c.toString(16).toUpperCase());
  check(notDrawn.length === 0, `the language screen draws every name once the late fonts are in (${notDrawn.join(' ')})`);
  await t.shot('tablet-languages');
  check(t.errors.length === 0, `no console errors on the tablet (${t.errors.join(' | ')})`);

  // ---- a phone in Arabic, read from right to left ----
  const rtl = new GamePage(await (await device({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 })).newPage(),
                           'phone-arabic', outDir);
  await rtl.open(`${base}?seed=${SEED}&lang=AR`);
  const arPlay = await rtl.waitFor('the Arabic play button', textItem('العب'));
  await rtl.waitFrames(2);
  const arMissing = (await rtl.frame()).missingGlyphs.map((c) => 'U+' + c.toString(16).toUpperCase());
  check(arMissing.length === 0, `AR: no character without a glyph on the start screen (${arMissing.join(' ')})`);
  await rtl.shot('phone-arabic-start');
  await rtl.tapOnNewScreen(center(arPlay));
  // The story goes forward with the arrow that points left, on the left.
  let storyLines = 0;
  for (let taps = 0; taps < 12; ++taps) {
    const found = await rtl.waitFor('the Arabic story\'s forward arrow', (f) => (difficultyButton(f, 4) && { done: true }) ||
      ((quads(f, 'btn_prev.svg')[0] || quads(f, 'btn_ok.svg')[0]) && { f, forward: quads(f, 'btn_prev.svg')[0] || quads(f, 'btn_ok.svg')[0] }));
    if (found.done) break;
    if (taps === 0) {
      check(found.forward.x + found.forward.w / 2 < 390 / 2, 'in Arabic the story\'s forward arrow is on the left');
      await rtl.shot('phone-arabic-story');
    }
    ++storyLines;
    await rtl.tap(center(found.forward));
    await rtl.waitFrames(6);
  }
  check(storyLines >= 3, `the Arabic story is told with the left arrow (${storyLines} lines)`);
  const arFour = await rtl.waitFor('the Arabic difficulty screen', (f) => difficultyButton(f, 4));
  const arSix = difficultyButton(await rtl.frame(), 6);
  check(arSix && arFour.x > arSix.x, 'in Arabic the fewest cards come first, on the right');
  await rtl.shot('phone-arabic-difficulty');
  await rtl.tapOnNewScreen(center(arFour));
  await settledTable(rtl, 4);
  await rtl.shot('phone-arabic-round');
  check(rtl.errors.length === 0, `no console errors in Arabic (${rtl.errors.join(' | ')})`);

  // ---- a phone on a slow network, first visit ----
  const slow = await device({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const sg = new GamePage(slow.pages()[0] || await slow.newPage(), 'slow-phone', outDir);
  await throttledFirstVisit(sg);
  await sg.shot('slow-phone-start');
  check(sg.errors.length === 0, `no console errors on the slow phone (${sg.errors.join(' | ')})`);

} catch (e) {
  if (!(e instanceof Stop)) throw e;
  check(false, e.message);
} finally {
  for (const c of contexts) await c.close().catch(() => {});
  await site.close();
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
}
fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(JSON.stringify({ ...figures, firstVisitFiles: undefined, firstScreenFiles: undefined }));
console.log(`screenshots and figures in ${outDir}`);
process.exit(failures.length ? 1 : 0);
