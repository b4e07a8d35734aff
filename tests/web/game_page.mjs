// One page of the game in headless Chromium, touched as a phone is, and the readers of what its
// frames drew (pairsDescribeFrame): texts, quads, the table's cards and the difficulty buttons.
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { Stop } from './checks.mjs';

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch {}
  }
  throw new Error('no chromium on PATH (scripts/setup.sh installs it)');
}

export const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
export const inside = (p, r) => p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;

// One page of the game, with what it logs and helpers that read the screen and touch it.
export class GamePage {
  // Screenshots go to outDir.
  constructor(page, name, outDir) {
    this.page = page;
    this.outDir = outDir;
    this.name = name;
    this.errors = [];
    this.log = [];
    page.on('console', (m) => {
      this.log.push(`${m.type()}: ${m.text()}`);
      if (m.type() === 'error') this.errors.push(m.text());
    });
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }
  async open(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.Module && Module.pairsFirstFrameAt > 0, null, { timeout: 30000 });
  }
  frame() { return this.page.evaluate(() => Module.pairsDescribeFrame()); }
  async frames() { return (await this.frame()).frames; }
  // Waits until the screen shows what pick() finds (a non-empty result); returns it.
  async waitFor(what, pick, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const f = await this.frame();
      const found = pick(f);
      if (found && (!Array.isArray(found) || found.length)) return found;
      if (Date.now() > end) {
        await this.shot('failed-waiting').catch(() => {});
        throw new Stop(`timed out waiting for ${what}`);
      }
      await this.page.waitForTimeout(50);
    }
  }
  // A touch at a point of the game's screen (page pixels of the canvas).
  async tap(p) {
    const box = await this.page.locator('#canvas').boundingBox();
    await this.page.touchscreen.tap(box.x + p.x, box.y + p.y);
  }
  // A screen or dialog that has just come takes no press in its first 0.3 s (a finger still down
  // from the screen before must not press on it): a tap on it waits them out, as a child's next
  // tap would.
  async tapOnNewScreen(p) {
    await this.waitFrames(30);
    await this.tap(p);
  }
  // A finger pressed at p, moved by `by` in `steps` steps a frame apart, and lifted.
  async drag(p, by, steps = 8) {
    const box = await this.page.locator('#canvas').boundingBox();
    this.cdp = this.cdp || await this.page.context().newCDPSession(this.page);
    const at = (k) => [{ x: box.x + p.x + (by.x * k) / steps, y: box.y + p.y + (by.y * k) / steps, id: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    for (let k = 1; k <= steps; ++k) {
      await this.waitFrames(1);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(k) });
    }
    await this.waitFrames(1);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await this.waitFrames(3);
  }
  async waitFrames(n) {
    const start = await this.frames();
    await this.page.waitForFunction((s) => Module.pairsDescribeFrame().frames >= s, start + n, { timeout: 10000 });
  }
  shot(name) { return this.page.screenshot({ path: path.join(this.outDir, name + '.png') }); }
}

export const textItem = (label) => (f) => f.items.find((i) => i.text === label);
export const quads = (f, part) => f.items.filter((i) => i.texture && i.texture.includes(part) && i.alpha > 0);

// The table: face-down cards, and the pictures showing on cards.
export const backs = (f) => quads(f, 'card_back.svg');
export const pictures = (f) => quads(f, '/pictures/');
export const pictureName = (q) => path.basename(q.texture, '.svg');

// Difficulty screen: the button whose little grid has n card backs.
export function difficultyButton(f, n) {
  const small = backs(f);
  const icons = f.items.filter((i) => i.texture && !i.texture.includes('card_back') && i.w > 60 && i.h > 60);
  return icons.find((icon) => small.filter((b) => inside(center(b), icon)).length === n &&
                              small.every((b) => !inside(center(b), icon) || b.w < icon.w));
}
