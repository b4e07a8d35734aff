// The browser test's checks: each printed as ok or FAIL and kept, a failed must() stops the
// run, and the statistics of the measured figures.
export const failures = [];
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
export class Stop extends Error {}
export function must(ok, what) { if (!check(ok, what)) throw new Stop(what); }

export const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : 0; };
export const percentile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * q))] : 0; };
