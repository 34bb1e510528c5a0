// The web page in a real browser: headless Chromium, driven over its DevTools protocol, types
// inputs into the page and reads every field back; each must be the text that the command line's
// CSV gives for the same input, each refusal the command line's reason. Fails on any console error
// and on any request outside the page's folder. Saves screenshots at 360x800 and 1280x800 and
// checks that nothing overflows horizontally; times 1,000 conversions and prints the figure.
//
// node page_test.mjs --page DIR --chromium PATH --leap-table FILE --artifacts DIR
//                    --timeconv PATH [--files NAME,...]
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch } from './cdp.mjs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const required of ['page', 'chromium', 'leap-table', 'artifacts', 'timeconv']) {
  if (!options[required]) {
    console.error(`page_test: --${required} is missing`);
    process.exit(2);
  }
}
const pageDir = resolve(options.page);
mkdirSync(options.artifacts, { recursive: true });

const failures = [];
const fail = (text) => { failures.push(text); if (failures.length <= 40) console.error('FAIL: ' + text); };

// --- the folder: these files and no others, at most 300 kB, 100 kB compressed with gzip

if (options.files) {
  const expected = options.files.split(',').sort();
  const present = readdirSync(pageDir).sort();
  if (JSON.stringify(present) !== JSON.stringify(expected)) fail(`the page's folder holds ${present}, expected ${expected}`);
  let bytes = 0, gzipped = 0;
  for (const name of present) {
    const data = readFileSync(join(pageDir, name));
    bytes += data.length;
    gzipped += gzipSync(data, { level: 9 }).length;
  }
  console.log(`page_test: the page's ${present.length} files: ${bytes} bytes, ${gzipped} bytes with gzip -9`);
  if (bytes > 300 * 1024) fail(`the page's files take ${bytes} bytes, more than 300 kB`);
  if (gzipped > 100 * 1024) fail(`the page's files take ${gzipped} bytes compressed, more than 100 kB`);
}

// --- the inputs

const pad = (n, w = 2) => String(n).padStart(w, '0');
const DAY = 86400000;
// UTC calendar date of a count of days since 1970-01-01 (the test's own arithmetic, not the page's).
function civil(days) {
  const d = new Date(days * DAY);
  return { y: d.getUTCFullYear(), m: d.getUTCMonth() + 1, d: d.getUTCDate() };
}
const daysOf = (y, m, d) => Date.UTC(y, m - 1, d) / DAY;
const dayOfYear = (y, m, d) => daysOf(y, m, d) - daysOf(y, 1, 1) + 1;
const GPS_EPOCH_DAYS = daysOf(1980, 1, 6);

// The steps of TAI-UTC from the shipped table: the date of each and the value from then on.
const MONTHS = { JAN: 1, FEB: 2, MAR: 3, APR: 4, MAY: 5, JUN: 6, JUL: 7, AUG: 8, SEP: 9, OCT: 10, NOV: 11, DEC: 12 };
const steps = readFileSync(options['leap-table'], 'utf8').split('\n').filter((l) => l.trim()).map((line) => {
  const m = /^\s*(\d+)\s+([A-Z]{3})\s+(\d+)\s.*TAI-UTC=\s*([0-9.]+)/.exec(line);
  return { y: +m[1], m: MONTHS[m[2]], d: +m[3], offset: +m[4] };
});

// Each case: the text typed and the notation chosen in the page ('' for none: the page tells it by
// its form, as the command line does without --from).
const cases = [];
const add = (text, from = '', carry = false, near = '', precision = '', epoch = '') =>
  cases.push({ text, from, carry, near, precision, epoch });

// GPS week and seconds of a count of milliseconds since an epoch, with a prefix.
function weekText(ms, prefix = '') {
  const week = Math.floor(ms / (7 * DAY));
  return `${prefix}${week}/${((ms - week * 7 * DAY) / 1000).toFixed(3)}`;
}
const seconds = (ms) => (ms / 1000).toFixed(3);
const BDS_EPOCH_MS = (daysOf(2006, 1, 1) - GPS_EPOCH_DAYS) * DAY + 14000; // in GPS time
const GAL_EPOCH_MS = 1024 * 7 * DAY;

// Across every step of TAI-UTC, both ways: UTC labels of the last seconds of the day before the step
// (23:59:60 inside an inserted second) in each notation of a UTC date, and the instants around the
// step in every continuous notation.
for (let i = 1; i < steps.length; ++i) {
  const s = steps[i];
  const prev = civil(daysOf(s.y, s.m, s.d) - 1);
  const before = `${prev.y}/${pad(prev.m)}/${pad(prev.d)}`;
  const iso = `${prev.y}-${pad(prev.m)}-${pad(prev.d)}`;
  const step = s.offset - steps[i - 1].offset; // +1 for every step since 1972
  for (const t of ['23:59:59.500', '23:59:59.999', '23:59:60', '23:59:60.5', '23:59:60.999', '23:59:60.9996'])
    add(`${before} ${t}`);
  add(`${iso}T23:59:60.250Z`);
  add(`${s.y}/${pad(s.m)}/${pad(s.d)} 00:00:00`);
  add(`${prev.y}:${dayOfYear(prev.y, prev.m, prev.d)}:23:59:60.750`);
  // TAI has no leap seconds: the step's midnight is 00:00:OFFSET of TAI.
  add(`tai:${s.y}-${pad(s.m)}-${pad(s.d)}T00:00:${pad(s.offset)}.000`);
  add(`tai:${s.y}-${pad(s.m)}-${pad(s.d)}T00:00:${pad(s.offset - 1)}.500`);
  add(`tai:${s.y}-${pad(s.m)}-${pad(s.d)}T00:00:${pad(s.offset - 2)}.999`);
  // GPS time of the step's midnight: the days since the epoch plus GPS-UTC after the step.
  const midnight = (daysOf(s.y, s.m, s.d) - GPS_EPOCH_DAYS) * DAY + (s.offset - 19) * 1000;
  for (const delta of [-1500, -1000 * step, -1000 * step + 1, -1, 0, 500]) add(weekText(midnight + delta));
  for (const delta of [-1000 * step - 1, -500, 0]) add(`gps:${seconds(midnight + delta)}`);
  const unix = (daysOf(s.y, s.m, s.d)) * DAY;
  for (const delta of [-1, 0]) add(`@${seconds(unix + delta)}`);
  add(`unix:${seconds(unix - 500)}`);
  if (midnight > BDS_EPOCH_MS) add(weekText(midnight - 500 - BDS_EPOCH_MS, 'bds:'));
  if (midnight > GAL_EPOCH_MS) add(weekText(midnight - 500 - GAL_EPOCH_MS, 'gal:'));
  add(`jd:${(2440587.5 + unix / DAY).toFixed(1)}`);
  add(`mjd:${(unix / DAY + 40587 - 0.25).toFixed(2)}`);
}

// The 10-bit week's rollovers, the GPS, Galileo and BeiDou epochs, the week's ends and carries.
for (const text of ['0/0', '-1/604800', '0/-0.001', '1023/604799.999', '1024/0', '2047/604799.9995', '2048/0',
  '2450/286218', '2449/891018', '2451/-318582', '0/0.0625', '2450/604799.9996', '1930/17.5', '1042/345678.25',
  '1356/14', '1356/13.999', '1024/-19', '-52/0', '-1000/0', ' 2450/286218 ', '2450/2.86218e5', '2450/.5', '+2450/7',
  'gal:0/0', 'gal:-1/604799.999', 'gal:4095/604799.999', 'gal:4096/0', 'bds:0/0', 'bds:-1/604799.999', 'bds:8191/604799.999',
  'gps:0', 'gps:-0.001', 'gps:1482132618', 'gps:1482132618.0625', 'gps:1167264017.5', '@1798011000', '@-1', '@0.0005',
  'unix:1798011000.5', 'unix:1483228799.999', 'jd:2461397.8125', 'jd:2444244.5', 'mjd:61397.3125', 'mjd:0', 'mjd:-0.5',
  'tai:2026-12-23T07:30:37', 'tai:1980-01-06T00:00:19', 'tai:2017-01-01T00:00:36.5'])
  add(text);
for (const text of ['1999/08/21 23:59:47', '1999-08-22T00:00:00Z', '2019/04/06 23:59:42', '2019-04-07T00:00:00z',
  '2006/01/01 00:00:00', '2026/12/23 07:30:00', '2026-12-23T07:30:00Z', '2026-12-23 07:30:00.25', '2026/12/23T07:30:00',
  '2026/02/30 12:00:00', '2026/13/01 00:00:00', '2026/12/31 23:59:60.5', '2026/12/31 24:00:00', '2026/01/00 -1:-1:-1',
  '1961/01/01 00:00:00', '1963/10/31 23:59:60.05', '1968/01/31 23:59:59.95', '1972/01/01 00:00:00',
  '1980/01/06 00:00:00', '2016/12/31 23:59:60.5z', '1970/01/01 00:00:00', '1600/02/29 12:00:00',
  '2026:357:07:30:00', '2016:366:23:59:60.5', '2017:0:00:00:00', '2026:400:00:00:00', '2024:366:12:00:00',
  '1980:6:00:00:19', '2000:1:0:0:0.0005'])
  add(text);
// The ends of the supported range.
for (const text of ['-4713/11/30 12:00:00', '-4713/11/30 11:59:59', '-4713/11/29 12:00:00', '1464973/1/1 00:00:00',
  '1465000/1/1 00:00:00', '1500000/01/01 00:00:00', '-349177/0', '-349178/0', '-349177/-1', '76335316/432018',
  '76340000/0', '2147483647/0', 'jd:4', 'jd:3.99999', 'jd:536800000', 'jd:536800000.1', 'mjd:-2399996.5', 'gps:-1e20',
  '@1e15', '@-210866760000'])
  add(text);

// ISO 8601 as people paste it: UTC offsets, no seconds, lowercase t and z, a blank for the T.
for (const text of ['2026-12-23T08:30+01:00', '2026-12-23T02:30:00.25-0500', '2026-12-23T09:30:00+02', '2026-12-23t07:30z',
  '2026-12-23 07:30Z', '2017-01-01T00:59:60.5+01:00', '2016-12-31T23:59:60+01:00', '2026-12-23T08:30:00+25:00'])
  add(text);

// Bare numbers and weeks with blanks: refused by their form alone, read once a notation is chosen.
for (const text of ['1482132618', '1482132618.5', '2450 286218', '2450  286218.000', '1426 286218'])
  for (const from of ['', 'gps-week', 'gps', 'unix', 'jd', 'mjd', 'gal', 'bds']) add(text, from);
for (const [text, from] of [['2450/286218', 'gal'], ['2450/286218', 'bds'], ['2026/12/23 07:30:00', 'tai'],
  ['2026-12-23T07:30:37', 'tai'], ['2026:357:07:30:00', 'doy'], ['2026/12/23 07:30:00', 'utc'], ['2450/286218', 'utc'],
  ['gps:1482132618', 'unix']])
  add(text, from);

// Fields out of range carry over only when asked; broadcast weeks near a date on both sides of
// each rollover.
for (const text of ['2026/02/30 12:00:00', '2026/13/01 00:00:00', '2026/12/31 24:00:00', '2026/01/00 -1:-1:-1',
  '2026:400:00:00:00', '2026:0:00:00:00', '2026-02-29T00:00:00', '2026/12/31 23:59:60.5', '2016/12/31 23:59:61'])
  for (const carry of [false, true]) add(text, '', carry);
for (const near of ['1999-08-21', '1999-08-22', '2019-04-06', '2019-04-07', '2009-01-01', '1980-01-06', '2026-12-01', '2038-11-20'])
  for (const text of ['0/0', '1023/604799.999', '402/286218', '1000/0', '2450/286218', 'gal:0/0', 'gal:1426/286218', 'bds:1094/286204',
    'bds:0/0', 'gps:1482132618', '2026-12-23T07:30:00Z'])
    add(text, '', false, near);
for (const near of ['2019-04-07', '1999-13-01', '2019-4-7'])
  add('2450 286218', 'gps-week', false, near);

// Every notation read exactly and written to P decimals (--precision), nine decimals typed and more.
for (const precision of ['9', '6', '0'])
  for (const text of ['1930/17.123456789', '2016-12-31T23:59:60.999999999Z', 'gps:1187008882.443000000',
    'gps:1187008882.4430000005', '2016:366:23:59:60.5', '@1483228800.000000001', 'jd:2457754.50000142889802',
    'mjd:61397.3125', 'tai:2017-01-01T00:00:36.123456789', 'gal:906/17.25', 'bds:574/3.000000001',
    '1971/12/31 23:59:60.1', '2450/28621B', '2026/12/31 23:59:60.5'])
    add(text, '', false, '', precision);

// Elapsed time from an epoch (--epoch), mission time, TT; met: without an epoch is refused.
for (const [epoch, precision] of [['2016-12-31T23:59:59Z', ''], ['gps:1167264017.5', '9'], ['1969-07-20T20:17:40Z', '6']])
  for (const text of ['2017-01-01T00:00:00Z', '2016-12-31T23:59:60.5Z', 'met:1', 'met:-0.25', 'tt:2017-01-01T00:01:09.184',
    '1961-01-01T00:00:00Z'])
    add(text, '', false, '', precision, epoch);
add('met:1');
add('met:1', '', false, '', '', 'x');

// Refusals.
for (const text of ['2450/286218x', '2450/0,5', '0x10/5', 'nan/3', '2450', '2450/', '/5', '2450/inf', '99999999999/0',
  '2450/1e400', 'x', '2450//5', '2450/5 5', '1'.repeat(257), '2026-12-23T07:30:00+01:00', '2026/12/23',
  '2026/12/23 07:30', '2026-12-23X07:30:00', '2026/12/23 07:30:00x', '-2026-12-23T07:30:00', '2026-12-23T+7:30:00',
  '2026/12/23 7:30:0x5', '2026/12/99999999999 00:00:00', '2026:357', '2026:357:07:30', '2026:357:07:30:00:00',
  '2026/357:07:30:00', 'gps:', 'gps:1e', 'gps:0x10', 'gps:nan', '@', '@1798011000x', 'unix:--1', 'jd:', 'jd:abc',
  'mjd:1,5', 'tai:2026-12-23', 'tai:2026/12/23 07:30:00x', 'gal:1426', 'bds:1094/', 'GPS:1', 'foo:1', 'now!', 'Now'])
  add(text);

// Random instants, the same every run.
let seed = 20261224;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
for (let i = 0; i < 60; ++i) {
  const ms = Math.floor(random() * 3000 * 7 * DAY) - 300 * 7 * DAY;
  add(i % 3 ? weekText(ms) : `gps:${seconds(ms)}`);
}
for (let i = 0; i < 90; ++i) {
  const days = Math.floor(random() * 60000) - 3000; // 1961 to 2134
  const c = civil(days);
  const ms = Math.floor(random() * DAY);
  const t = `${pad(Math.floor(ms / 3600000))}:${pad(Math.floor(ms / 60000) % 60)}:${pad(Math.floor(ms / 1000) % 60)}.${pad(ms % 1000, 3)}`;
  switch (i % 5) {
    case 0: add(`${pad(c.y, 4)}-${pad(c.m)}-${pad(c.d)}T${t}Z`); break;
    case 1: add(`${c.y}/${c.m}/${c.d} ${t}`); break;
    case 2: add(`${c.y}:${dayOfYear(c.y, c.m, c.d)}:${t}`); break;
    case 3: add(`@${seconds(days * DAY + ms)}`); break;
    default: add(`tai:${pad(c.y, 4)}-${pad(c.m)}-${pad(c.d)}T${t}`);
  }
}

// --- what the command line gives: timeconv, each group of cases with the same notation chosen as
// lines of standard input (--from NOTATION for a chosen one)

function parseCsv(text) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; } else if (c === '"') quoted = false; else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; } else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; } else field += c;
  }
  return rows;
}

// "timeconv: line N: "INPUT" REASON": N and the reason.
function refusalOf(message) {
  const m = /^timeconv: line ([0-9]+): "(?:[^"\\]|\\.)*(?:\.\.\.)?" (.*)$/.exec(message);
  if (!m) fail(`a message of the command line that is not a refusal: ${message}`);
  return m ? { line: +m[1], reason: m[2] } : { line: 0, reason: message };
}

const scratch = mkdtempSync(join(tmpdir(), 'timeconv-page-'));
// Every field of the command line, in order (--fields all; elapsed with an epoch).
const every = spawnSync(resolve(options.timeconv), ['--format', 'csv', '--fields', 'all', '--epoch', '0/0', '0/0'],
  { cwd: scratch, encoding: 'utf8' }).stdout.split('\n')[0].split(',');
let fieldNames = null;
const groups = new Map();
cases.forEach((c, i) => {
  const key = JSON.stringify([c.from, c.carry, c.near, c.precision, c.epoch]);
  if (!groups.has(key)) groups.set(key, []);
  groups.get(key).push(i);
});
for (const [key, indices] of groups) {
  const [from, carry, near, precision, epoch] = JSON.parse(key);
  const args = ['--format', 'csv', '--fields', 'all', ...(from ? ['--from', from] : []), ...(carry ? ['--carry'] : []),
    ...(near ? ['--near', near] : []), ...(precision ? ['--precision', precision] : []), ...(epoch ? ['--epoch', epoch] : []),
    '-'];
  const input = indices.map((i) => cases[i].text).join('\n') + '\n';
  const r = spawnSync(resolve(options.timeconv), args, { cwd: scratch, input, encoding: 'utf8' });
  // A refused option ends the program before it reads its input, which may then meet a closed pipe.
  if (r.error && !(r.error.code === 'EPIPE' && r.status === 2)) throw r.error;
  if (r.status === 2 && r.stdout === '' && /--epoch/.test(r.stderr)) { // an epoch that --epoch refuses
    for (const i of indices) cases[i].expected = { badEpoch: true };
    continue;
  }
  if (r.status === 2 && r.stdout === '' && /--near/.test(r.stderr)) { // a date that --near refuses
    for (const i of indices) cases[i].expected = { badNear: true };
    continue;
  }
  const rows = parseCsv(r.stdout);
  const header = rows.shift();
  if (fieldNames === null) fieldNames = header;
  const refused = new Map();
  for (const line of r.stderr.split('\n').filter(Boolean)) {
    const { line: n, reason } = refusalOf(line);
    refused.set(n - 1, reason);
  }
  let row = 0;
  indices.forEach((caseIndex, k) => {
    const c = cases[caseIndex];
    if (refused.has(k)) c.expected = { error: refused.get(k) };
    else c.expected = Object.fromEntries(header.map((name, j) => [name, rows[row][j]])), ++row;
  });
  if (row !== rows.length) fail(`timeconv ${args.join(' ')}: ${rows.length} rows for ${row} accepted inputs`);
}
// The hostile texts every face shares, and what the command line makes of each, one a line.
const hostile = JSON.parse(readFileSync(new URL('../support/hostile_texts.json', import.meta.url), 'utf8'))
  .texts.map((t) => t.text.repeat(t.repeat ?? 1));
const hostileExpected = (() => {
  const r = spawnSync(resolve(options.timeconv), ['--format', 'csv', '--fields', 'all', '-'], { cwd: scratch, input: hostile.join('\n') + '\n', encoding: 'utf8', maxBuffer: 1 << 26 });
  const rows = parseCsv(r.stdout);
  const header = rows.shift();
  const refused = new Map(r.stderr.split('\n').filter(Boolean).map((line) => {
    const { line: n, reason } = refusalOf(line);
    return [n - 1, reason];
  }));
  let row = 0;
  return hostile.map((_, i) => {
    if (refused.has(i)) return { error: refused.get(i) };
    const values = rows[row++] ?? [];
    return Object.fromEntries(header.map((name, j) => [name, values[j]]));
  });
})();
rmSync(scratch, { recursive: true, force: true });
const refusedCount = cases.filter((c) => c.expected.error !== undefined).length;
console.log(`page_test: ${cases.length} inputs (${refusedCount} refused by the command line)`);

// --- the page, served from its folder under /web/ so that any request outside it shows

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (!path.startsWith('/web/')) {
    fail(`a request outside the page's folder: ${request.url}`);
    response.writeHead(404).end();
    return;
  }
  const file = normalize(join(pageDir, path.slice(5) || 'index.html'));
  if (!file.startsWith(pageDir + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
    fail(`a request for a file the folder lacks: ${request.url}`);
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const base = `${origin}/web/`;
const fileBase = pathToFileURL(pageDir + sep).href;

const browser = await launch(options.chromium);
let exitCode = 0;
try {
  const page = await browser.newPage();
  page.on((m) => {
    if (m.method === 'Runtime.consoleAPICalled' && (m.params.type === 'error' || m.params.type === 'assert'))
      fail('console error: ' + m.params.args.map((a) => a.value ?? a.description).join(' '));
    else if (m.method === 'Runtime.exceptionThrown')
      fail('exception in the page: ' + (m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text));
    else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error')
      fail(`browser error: ${m.params.entry.text} ${m.params.entry.url ?? ''}`);
    else if (m.method === 'Network.requestWillBeSent') {
      const url = m.params.request.url;
      if (!url.startsWith(base) && !url.startsWith(fileBase) && !url.startsWith('data:') && url !== 'about:blank')
        fail('a request outside the page\'s folder: ' + url);
    }
  });
  for (const domain of ['Runtime', 'Log', 'Network', 'Page']) await page.send(`${domain}.enable`);

  async function open(url, width, height) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: width < 600 });
    // From a blank page, so that a URL that differs only in its fragment loads the page afresh.
    let loaded = page.waitFor('Page.loadEventFired');
    await page.send('Page.navigate', { url: 'about:blank' });
    await loaded;
    loaded = page.waitFor('Page.loadEventFired');
    await page.send('Page.navigate', { url });
    await loaded;
    await page.eval('timeconv.ready.then(() => new Promise((r) => requestAnimationFrame(() => r(true))))');
  }

  // Sets the notation chosen and the options as a user would, each only when it changes; the
  // input then has the focus with its text selected.
  const choosing = (from, carry, near, precision = '', epoch = '') => `(() => {
      const s = document.getElementById('notation'), c = document.getElementById('carry'), n = document.getElementById('near');
      const p = document.getElementById('precision'), e = document.getElementById('epoch');
      if (e.value !== ${JSON.stringify(epoch)}) { e.value = ${JSON.stringify(epoch)}; e.dispatchEvent(new Event('input')); }
      if (p.value !== ${JSON.stringify(precision)}) { p.value = ${JSON.stringify(precision)}; p.dispatchEvent(new Event('change')); }
      if (s.value !== ${JSON.stringify(from)}) { s.value = ${JSON.stringify(from)}; s.dispatchEvent(new Event('change')); }
      if (c.checked !== ${carry}) c.click();
      if (n.value !== ${JSON.stringify(near)}) { n.value = ${JSON.stringify(near)}; n.dispatchEvent(new Event('input')); }
      const i = document.getElementById('instant'); i.focus(); i.select();
      return true; })()`;
  async function choose(from, carry = false, near = '') {
    await page.eval(choosing(from, carry, near));
  }

  // Types text into the input as a user would, over what is there, selected: all at once as a
  // paste does, or one key after another after deleting the selection.
  async function type(text, keyByKey = false, selected = false) {
    if (!selected) await page.eval(`(() => { const i = document.getElementById('instant'); i.focus(); i.select(); return true; })()`);
    if (!keyByKey) {
      await page.send('Input.insertText', { text });
      return;
    }
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    for (const key of text) await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
  }

  const readPage = `(() => {
    const fields = {};
    for (const e of document.querySelectorAll('[data-field]')) fields[e.dataset.field] = e.textContent;
    const error = document.getElementById('error');
    return { fields, order: [...document.querySelectorAll('[data-field]')].map((e) => e.dataset.field),
             error: error.hidden ? null : error.textContent, value: document.getElementById('instant').value };
  })()`;

  await open(base + 'index.html#2450/286218', 1280, 800);
  const first = await page.eval(readPage);
  if (first.value !== '2450/286218' || first.fields.utc !== '2026-12-23T07:30:00.000Z')
    fail(`the fragment #2450/286218 gave ${JSON.stringify(first)}`);
  // Every field of the command line's --fields all, in order; elapsed with an epoch only.
  if (JSON.stringify(first.order) !== JSON.stringify(every))
    fail(`the page's fields ${first.order} are not the command line's ${every}`);

  // Every input, typed.
  for (const [i, c] of cases.entries()) {
    try {
      await check(c, i % 32 === 0);
    } catch (e) {
      fail(`${JSON.stringify(c.text)}: ${String(e.message || e).split('\n')[0]}`);
      if (/no answer/.test(e.message)) throw new Error('the page stopped answering');
    }
  }
  async function check(c, keyByKey) {
    await page.eval(choosing(c.from, c.carry, c.near, c.precision, c.epoch));
    await type(c.text, keyByKey, true);
    const [shown, api] = await page.eval(`[${readPage}, timeconv.convert(${JSON.stringify(c.text)}, ${JSON.stringify(c.from)},
      { carry: ${c.carry}, near: ${JSON.stringify(c.near)}, precision: ${JSON.stringify(c.precision)},
        epoch: ${JSON.stringify(c.epoch)} })]`);
    if (shown.value !== c.text) fail(`${JSON.stringify(c.text)}: typed, the input holds ${JSON.stringify(shown.value)}`);
    const what = `${JSON.stringify(c.text)}${c.from ? ' read as ' + c.from : ''}${c.carry ? ' with --carry' : ''}${c.near ? ' near ' + c.near : ''}${c.precision ? ' at --precision ' + c.precision : ''}${c.epoch ? ' from --epoch ' + c.epoch : ''}`;
    if (c.expected.badEpoch) {
      if (api.error === undefined || shown.error === null) fail(`${what}: the page reads it, the command line refuses the epoch`);
      return;
    }
    if (c.expected.badNear) {
      // A date input holds only real dates: the page never has such a date; the API refuses it.
      if (api.error === undefined) fail(`${what}: timeconv.convert reads it, the command line refuses the date`);
      return;
    }
    if (c.expected.error !== undefined) {
      if (shown.error !== c.expected.error) fail(`${what}: the page shows ${JSON.stringify(shown.error)}, the command line refuses it: ${c.expected.error}`);
      const stale = Object.entries(shown.fields).filter(([, v]) => v !== '');
      if (stale.length) fail(`${what}: refused, yet the page still shows ${stale.map(([k]) => k)}`);
      if (api.error !== c.expected.error) fail(`${what}: timeconv.convert gives ${JSON.stringify(api)}`);
    } else {
      if (shown.error !== null) fail(`${what}: the page refuses it (${shown.error}), the command line converts it`);
      if (!c.epoch && (shown.fields.elapsed !== '' || api.elapsed !== ''))
        fail(`${what}: elapsed is ${JSON.stringify(shown.fields.elapsed)} with no epoch to count from`);
      for (const name of Object.keys(c.expected)) {
        if (shown.fields[name] !== c.expected[name]) fail(`${what}: ${name} is ${JSON.stringify(shown.fields[name])} in the page, ${JSON.stringify(c.expected[name])} on the command line`);
        if (api[name] !== c.expected[name]) fail(`${what}: timeconv.convert gives ${name} ${JSON.stringify(api[name])}, the command line ${JSON.stringify(c.expected[name])}`);
      }
    }
  }

  // The precision in the fragment link: chosen from it, and written back into it.
  await choose('');
  await open(base + 'index.html#gps:1187008882.443000000&precision=9', 1280, 800);
  const exact = await page.eval(`[${readPage}, document.getElementById('precision').value, document.getElementById('link').getAttribute('href')]`);
  if (exact[0].fields.utc !== '2017-08-17T12:41:04.443000000Z' || exact[1] !== '9' ||
      exact[2] !== '#gps:1187008882.443000000&precision=9')
    fail(`the fragment #gps:1187008882.443000000&precision=9 gave ${JSON.stringify(exact)}`);
  await open(base + 'index.html#met:1&epoch=2016-12-31T23:59:59Z', 1280, 800);
  const fromEpoch = await page.eval(`[${readPage}, document.getElementById('epoch').value, document.getElementById('link').getAttribute('href')]`);
  if (fromEpoch[0].fields.utc !== '2016-12-31T23:59:60.000Z' || fromEpoch[0].fields.elapsed !== '1.000' ||
      fromEpoch[1] !== '2016-12-31T23:59:59Z' || fromEpoch[2] !== '#met:1&epoch=2016-12-31T23:59:59Z')
    fail(`the fragment #met:1&epoch=2016-12-31T23:59:59Z gave ${JSON.stringify(fromEpoch)}`);
  await page.eval(choosing('', false, '', '', ''));

  // What the page says of how it read an input, and the notations it offers for a bare form.
  for (const [text, from, said, offered] of [
    ['2450/286218', '', 'Read as gps-week, by its form', ''],
    ['2450/286218', 'gal', 'Read as gal, as chosen', ''],
    ['2026-12-23T07:30:00Z', '', 'Read as utc, by its form', ''],
    ['2026:357:07:30:00', '', 'Read as doy, by its form', ''],
    ['gps:1482132618', 'unix', 'Read as gps, as its prefix says', ''],
    ['@1798011000', '', 'Read as unix, as its prefix says', ''],
    ['tai:2026-12-23T07:30:37', '', 'Read as tai, as its prefix says', ''],
    ['1482132618', '', '', 'Read it as gps unix'],
    ['2450 286218', '', '', 'Read it as gps-week gal bds'],
    ['1482132618', 'gps', 'Read as gps, as chosen', ''],
  ]) {
    await choose(from);
    await type(text);
    const told = await page.eval(`[document.getElementById('detected').textContent,
      document.getElementById('choices').hidden ? '' : document.getElementById('choices').textContent.replace(/\\s+/g, ' ').trim()]`);
    if (told[0] !== said || told[1] !== offered)
      fail(`${JSON.stringify(text)}${from ? ' read as ' + from : ''}: the page says ${JSON.stringify(told)}, not ${JSON.stringify([said, offered])}`);
  }
  // A notation offered for a bare form, chosen, reads it.
  await choose('');
  await type('1482132618');
  await page.eval(`document.querySelector('#choices button').click(), true`);
  const chosen = await page.eval(readPage);
  if (chosen.fields.gps_week !== '2450' || chosen.error !== null) fail(`choosing gps for 1482132618 gave ${JSON.stringify(chosen)}`);

  // What a screen reader hears: the input by its label, each value by its field's name, each copy
  // button by what it copies.
  const tree = (await page.send('Accessibility.getFullAXTree')).nodes;
  const named = (role, name) => tree.some((n) => n.role?.value === role && n.name?.value === name);
  if (!named('textbox', 'Instant')) fail('the input has no accessible name "Instant"');
  for (const name of fieldNames) {
    if (!named('status', name)) fail(`the value of ${name} has no accessible name ${name}`);
    if (!named('button', 'Copy ' + name)) fail(`no button "Copy ${name}"`);
  }

  // A copy button puts the field's text on the clipboard.
  await browser.send('Browser.grantPermissions', { origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await choose('');
  await type('1930/17.5');
  await page.eval(`document.querySelector('[aria-label="Copy utc"]').click(), true`);
  const copied = await page.eval(`new Promise((r) => setTimeout(r, 100)).then(() => navigator.clipboard.readText())`);
  if (copied !== '2016-12-31T23:59:60.500Z') fail(`the copy button of utc copied ${JSON.stringify(copied)}`);

  // The link reproduces the conversion.
  await choose('');
  await type('2016/12/31 23:59:60.5');
  const link = await page.eval(`document.getElementById('link').href`);
  await open(link, 1280, 800);
  const again = await page.eval(readPage);
  if (again.value !== '2016/12/31 23:59:60.5' || again.fields.utc !== '2016-12-31T23:59:60.500Z')
    fail(`the link ${link} gives back ${JSON.stringify(again)}`);

  // Hostile texts, the table every face shares: timeconv.convert gives each the command line's fields
  // or reason; typed or pasted into the input, and after # in a link, the page shows the same; an unknown
  // notation is refused; and afterwards a normal input converts with every field right.
  for (const [i, text] of hostile.entries()) {
    const e = hostileExpected[i];
    const what = `${JSON.stringify(text.length > 40 ? text.slice(0, 40) + '...' : text)} (${text.length} characters)`;
    const api = await page.eval(`timeconv.convert(${JSON.stringify(text)})`);
    if (e.error !== undefined ? api.error !== e.error : fieldNames.some((n) => api[n] !== e[n]))
      fail(`${what}: timeconv.convert gives ${JSON.stringify(api).slice(0, 200)}, the command line ${JSON.stringify(e).slice(0, 200)}`);
    await choose('');
    // Typed key by key when it is short and printable, else pasted.
    await type(text, text.length < 40 && /^[\x20-\x7e]*$/.test(text));
    const shown = await page.eval(readPage);
    const want = shown.value === text ? e : await page.eval(`timeconv.convert(document.getElementById('instant').value)`);
    if (want.error !== undefined ? shown.error !== want.error : fieldNames.some((n) => shown.fields[n] !== want[n]))
      fail(`${what}: pasted, the page shows ${JSON.stringify(shown).slice(0, 200)}`);
  }
  for (const text of [hostile.find((t) => t.length > 100000), '2450/286218\u0000junk', ' '.repeat(300) + '2450/286218']) {
    await open(base + 'index.html#' + encodeURIComponent(text), 1280, 800);
    const linked = await page.eval(readPage);
    const e = hostileExpected[hostile.indexOf(text)];
    if (e.error !== undefined ? linked.error !== e.error : linked.fields.utc !== e.utc)
      fail(`the link to ${JSON.stringify(text.slice(0, 40))}... shows ${JSON.stringify(linked).slice(0, 200)}`);
  }
  // Text past what an address may hold, pasted: refused, and the page goes on.
  await choose('');
  await type('2'.repeat(3 << 20));
  const huge = await page.eval(readPage);
  if (huge.error !== hostileExpected[hostile.findIndex((t) => t.length > 100000)].error)
    fail(`3 MiB pasted: the page shows ${JSON.stringify(huge.error)}`);
  for (const notation of ['bogus', 'BDS', 'gps-week ']) {
    const r = await page.eval(`timeconv.convert('1094/286204', ${JSON.stringify(notation)})`);
    if (r.error === undefined) fail(`timeconv.convert('1094/286204', ${JSON.stringify(notation)}) reads it: ${JSON.stringify(r).slice(0, 100)}`);
  }
  const normal = hostileExpected[hostile.indexOf('2450/286218')];
  await choose('');
  await type('2450/286218');
  const afterAll = await page.eval(`[${readPage}, timeconv.convert('2450/286218')]`);
  for (const name of fieldNames) {
    if (afterAll[0].fields[name] !== normal[name] || afterAll[1][name] !== normal[name])
      fail(`after the hostile texts, 2450/286218 gives ${name} ${JSON.stringify(afterAll[0].fields[name])} in the page and ${JSON.stringify(afterAll[1][name])} by timeconv.convert, not ${JSON.stringify(normal[name])}`);
  }

  // The link follows a change of the fragment, and names the date near which weeks are read.
  await page.eval(`new Promise((r) => { addEventListener('hashchange', () => setTimeout(() => r(true), 0), { once: true }); location.hash = '#1930/17.5'; })`);
  const followed = await page.eval(`[document.getElementById('link').getAttribute('href'), document.getElementById('instant').value]`);
  if (followed[0] !== '#1930/17.5' || followed[1] !== '1930/17.5') fail(`after a change of the fragment to #1930/17.5 the link is ${followed[0]}, the input ${followed[1]}`);
  await choose('', false, '2026-12-01');
  await type('402/286218');
  const nearLink = await page.eval(`document.getElementById('link').href`);
  if (!nearLink.endsWith('#402/286218&near=2026-12-01')) fail(`the link of 402/286218 near 2026-12-01 is ${nearLink}`);
  await open(nearLink, 1280, 800);
  const nearShown = await page.eval(`[${readPage}, document.getElementById('near').value]`);
  if (nearShown[0].fields.gps_week !== '2450' || nearShown[1] !== '2026-12-01')
    fail(`the link ${nearLink} gives ${JSON.stringify(nearShown).slice(0, 200)}`);
  await choose('');

  // Keyboard alone: Tab from the input reaches the Now button, Enter presses it.
  await page.eval(`document.getElementById('instant').focus(), true`);
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
  const focused = await page.eval(`document.activeElement.id`);
  if (focused !== 'now') fail(`Tab from the input goes to ${JSON.stringify(focused)}, not the Now button`);
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  await page.send('Input.dispatchKeyEvent', { type: 'char', text: '\r', key: 'Enter' });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  const now = await page.eval(readPage);
  if (now.value !== 'now' || !/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/.test(now.fields.utc ?? ''))
    fail(`the Now button gave ${JSON.stringify(now)}`);

  // 1,000 conversions, through the module and through the page (typing and laying out).
  const timed = cases.filter((c) => c.expected.error === undefined).slice(0, 100).map((c) => c.text);
  const figures = await page.eval(`(() => {
    const inputs = ${JSON.stringify(timed)};
    let t = performance.now();
    for (let i = 0; i < 1000; ++i) timeconv.convert(inputs[i % inputs.length]);
    const api = performance.now() - t;
    const box = document.getElementById('instant');
    t = performance.now();
    for (let i = 0; i < 1000; ++i) { box.value = inputs[i % inputs.length]; box.dispatchEvent(new Event('input')); }
    const page = performance.now() - t;
    return { api, page };
  })()`);
  console.log(`page_test: 1000 conversions: ${(figures.api / 1000 * 1000).toFixed(1)} us each by timeconv.convert, ` +
              `${(figures.page / 1000 * 1000).toFixed(1)} us each with the page updated`);

  // Screenshots, and nothing wider than the window, with a result and with a refusal.
  for (const [width, height] of [[360, 800], [1280, 800]]) {
    for (const [state, text] of [['result', '2016/12/31 23:59:60.5'], ['refused', '2026-12-23T07:30:00+01:00']]) {
      await open(base + 'index.html#' + encodeURIComponent(text).replace(/%2F/g, '/').replace(/%3A/g, ':'), width, height);
      const overflow = await page.eval(`(() => {
        const w = document.documentElement.clientWidth;
        const wide = [...document.querySelectorAll('body *')].filter((e) => e.getBoundingClientRect().right > w + 0.5)
          .map((e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + (e.dataset.field ? '[' + e.dataset.field + ']' : ''));
        return { scroll: document.documentElement.scrollWidth, width: w, wide };
      })()`);
      if (overflow.scroll > overflow.width || overflow.wide.length)
        fail(`${width}x${height} (${state}): wider than the window (${overflow.scroll} > ${overflow.width}): ${overflow.wide.slice(0, 5)}`);
      if (state === 'result') {
        const shot = await page.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false });
        const file = join(options.artifacts, `page-${width}x${height}.png`);
        writeFileSync(file, Buffer.from(shot.data, 'base64'));
        console.log(`page_test: screenshot ${file}`);
      }
    }
  }

  // The system's dark mode.
  const background = () => page.eval(`getComputedStyle(document.body).backgroundColor`);
  const light = await background();
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-color-scheme', value: 'dark' }] });
  const dark = await background();
  await page.send('Emulation.setEmulatedMedia', { features: [] });
  if (light === dark) fail(`the page looks the same in dark mode (${light})`);

  // Opened from file:// too.
  await open(fileBase + 'index.html#1930/17.5', 1280, 800);
  const local = await page.eval(readPage);
  if (local.fields.utc !== '2016-12-31T23:59:60.500Z') fail(`opened from file://: ${JSON.stringify(local)}`);
} catch (e) {
  fail(String(e.stack || e));
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  writeFileSync(join(options.artifacts, 'failures.txt'), failures.join('\n') + '\n');
  console.error(`page_test: ${failures.length} failures (all of them in ${join(options.artifacts, 'failures.txt')})`);
  exitCode = 1;
} else {
  console.log(`page_test: every input gave the command line's fields and reasons`);
}
process.exit(exitCode);
