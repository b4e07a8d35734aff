// Lighthouse's mobile audit (its default: a mid-range phone, 150 ms round trips at 1.6 Mbit/s,
// the processor slowed four times) of the browser build, served gzipped from this machine, in
// Debian's Chromium. Prints the scores and the figures behind performance.
// Usage: node run.mjs SITE_DIR [OUT_DIR]
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import { serveSite } from '../../tests/web/serve.mjs';

const [siteDir, outDir = fs.mkdtempSync('/tmp/castle-pairs-lighthouse-')] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const chromePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
const flags = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');

const site = await serveSite(siteDir);
const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
let code = 0;
try {
  const url = `http://127.0.0.1:${site.port}/?lang=EN`;
  const result = await lighthouse(url, { port: chrome.port, output: ['json', 'html'], logLevel: 'error',
                                         onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] });
  fs.writeFileSync(path.join(outDir, 'lighthouse.json'), result.report[0]);
  fs.writeFileSync(path.join(outDir, 'lighthouse.html'), result.report[1]);
  const lhr = result.lhr;
  const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score]));
  const figure = (id) => lhr.audits[id] && lhr.audits[id].displayValue;
  const figures = Object.fromEntries(['first-contentful-paint', 'largest-contentful-paint', 'speed-index',
                                      'interactive', 'total-blocking-time', 'cumulative-layout-shift',
                                      'total-byte-weight', 'bootup-time', 'mainthread-work-breakdown']
    .map((id) => [id, figure(id)]));
  console.log(JSON.stringify({ lighthouse: lhr.lighthouseVersion, formFactor: lhr.configSettings.formFactor,
                               throttling: lhr.configSettings.throttling, scores, figures }, null, 2));
  console.log(`reports in ${outDir}`);
  if (lhr.runtimeError) { console.error(lhr.runtimeError); code = 1; }
} finally {
  await chrome.kill();
  await site.close();
}
process.exit(code);
