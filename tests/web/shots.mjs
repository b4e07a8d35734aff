// Pictures of the browser build on the phones and tablets players hold: the start screen, the
// language screen, the story and a 12-card game at four sizes, each a fresh page in headless
// Chromium by touch. Usage: node shots.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serveSite } from './serve.mjs';

const [siteDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const sizes = [[390, 844], [844, 390], [360, 800], [820, 1180]];
const screens = [['start', ''], ['language', '&scene=LanguageSetup'], ['story', '&scene=Story'],
                 ['game12', '&scene=GameMemoryCards&cards=12x4']];
const site = await serveSite(siteDir);
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
let failed = 0;
try {
  for (const [w, h] of sizes) {
    const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: 2, hasTouch: true,
                                               isMobile: true });
    for (const [name, query] of screens) {
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${site.port}/?seed=7&lang=EN${query}`);
      await page.waitForFunction(() => window.Module && Module.pairsFirstFrameAt > 0, null, { timeout: 30000 });
      // Past the game's faces shown at the start, and every picture rasterised.
      await page.waitForTimeout(name === 'game12' ? 3500 : 800);
      const file = path.join(outDir, `${w}x${h}-${name}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    }
    await context.close();
  }
} catch (e) {
  console.error(e);
  failed = 1;
} finally {
  await browser.close();
  await site.close();
}
process.exit(failed);
