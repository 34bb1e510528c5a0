// The page: lays out what the WebAssembly module (timeconv.js) gives. Which notations there are,
// how an input is read, every field, its name, its description and its text all come from the
// module, which is the command line's own code; nothing here knows a notation.
//
// For embedding and tests: window.timeconv.ready (a promise), timeconv.convert(text[, notation[,
// {carry, near, precision, epoch}]]) giving an object of the fields by name (their text as the command line's CSV
// shows it) or {error: reason}, timeconv.fields ({name, description} in order), timeconv.notations (the names
// that may be chosen, as --from takes them) and timeconv.leapTable.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const lines = (text) => (text === '' ? [] : text.replace(/\n$/, '').split('\n'));
  const pairs = (text) => lines(text).map((line) => line.split('\t'));

  let module = null;
  let fieldNames = [];
  let notationNames = [];
  let inputLimit = { length: 0, reason: '' }; // the module's: the longest input, and the reason a longer one gets
  const encoder = new TextEncoder();

  // A text as the module takes it: its UTF-8 bytes, the blanks around it dropped, or null when what
  // is left is longer than an input may be, which is refused before anything is copied into the
  // module (a UTF-16 unit is at least one byte of UTF-8).
  function inputBytes(text) {
    let b = 0, e = text.length;
    while (b < e && (text[b] === ' ' || text[b] === '\t')) ++b;
    while (e > b && (text[e - 1] === ' ' || text[e - 1] === '\t')) --e;
    if (e - b > inputLimit.length) return null;
    const bytes = encoder.encode(text.slice(b, e));
    return bytes.length > inputLimit.length ? null : bytes;
  }

  // One conversion: {ok, read (the notation that read it), values (by field order)} or
  // {ok: false, reason, candidates (the notations that would read it, when it is ambiguous)}.
  // options: carry (fields of a date beyond their range carry over, as --carry), near (a date
  // YYYY-MM-DD, or 'now', near which broadcast weeks resolve, as --near), precision (0 to 9: read
  // exactly and write that many decimals, as --precision; absent: to the millisecond) and epoch
  // (an instant in any notation, or 'now', that elapsed and met: count from, as --epoch).
  function run(text, notation, options = {}) {
    const index = notation ? notationNames.indexOf(String(notation)) + 1 : 0;
    if (notation && index === 0) {
      return { ok: false, reason: `is not read: ${JSON.stringify(String(notation))} is not one of the notations, ${notationNames.join(', ')}`, candidates: [] };
    }
    const bytes = inputBytes(text);
    if (bytes === null) return { ok: false, reason: inputLimit.reason, candidates: [] };
    const near = inputBytes(String(options.near || ''));
    if (near === null) return { ok: false, reason: 'cannot be read near that date, which is not a date YYYY-MM-DD or now', candidates: [] };
    const epoch = inputBytes(String(options.epoch || ''));
    if (epoch === null) return { ok: false, reason: 'cannot count from that epoch, which ' + inputLimit.reason, candidates: [] };
    const precision = /^[0-9]$/.test(String(options.precision ?? '')) ? Number(options.precision) : -1;
    const out = module.ccall('tc_convert', 'string',
                             ['array', 'number', 'number', 'number', 'number', 'array', 'number', 'number', 'array', 'number'],
                             [bytes, bytes.length, index, Date.now(), options.carry ? 1 : 0, near, near.length, precision,
                              epoch, epoch.length]);
    const head = out.indexOf('\n');
    const status = (head < 0 ? out : out.slice(0, head)).split('\t');
    if (status[0] === 'ok') return { ok: true, read: status[1], how: status[2], values: out.slice(head + 1).split('\n') };
    return { ok: false, reason: status[1], candidates: status[2] ? status[2].split(',') : [] };
  }

  function convert(text, notation, options) {
    const r = run(String(text), notation, options);
    if (!r.ok) return { error: r.reason };
    const fields = {};
    fieldNames.forEach((name, i) => { fields[name] = r.values[i]; });
    return fields;
  }

  const api = { convert, fields: [], notations: [], leapTable: '' };
  api.ready = new Promise((resolve, reject) => {
    createTimeconvModule().then((m) => {
      module = m;
      api.fields = pairs(m.ccall('tc_fields', 'string', [], [])).map(([name, description]) => ({ name, description }));
      api.notations = lines(m.ccall('tc_notations', 'string', [], []));
      api.leapTable = m.ccall('tc_leap_table', 'string', [], []);
      const [length, reason] = m.ccall('tc_input_limit', 'string', [], []).split('\t');
      inputLimit = { length: Number(length), reason };
      fieldNames = api.fields.map((f) => f.name);
      notationNames = api.notations;
      resolve(api);
    }, reject);
  });
  window.timeconv = api;

  // --- the page

  const input = $('instant');
  const chooser = $('notation');
  const cells = new Map(); // field name -> its value element

  function buildTable() {
    const body = $('fields').tBodies[0];
    for (const { name, description } of api.fields) {
      const row = document.createElement('tr');
      const head = document.createElement('th');
      head.scope = 'row';
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      label.tabIndex = 0;
      label.id = 'name-' + name;
      const tip = document.createElement('span');
      tip.className = 'tip';
      tip.id = 'tip-' + name;
      tip.setAttribute('role', 'tooltip');
      tip.textContent = description;
      label.setAttribute('aria-describedby', tip.id);
      label.title = description;
      head.append(label, tip);
      const cell = document.createElement('td');
      const value = document.createElement('output');
      value.dataset.field = name;
      value.setAttribute('aria-labelledby', label.id);
      cell.append(value);
      const about = document.createElement('td');
      about.className = 'about';
      about.setAttribute('aria-hidden', 'true'); // the name's description says it already
      about.textContent = description;
      const act = document.createElement('td');
      const copy = document.createElement('button');
      copy.type = 'button';
      copy.className = 'copy';
      copy.textContent = 'Copy';
      copy.setAttribute('aria-label', 'Copy ' + name);
      copy.addEventListener('click', () => copyText(value.textContent, copy));
      act.append(copy);
      row.append(head, cell, about, act);
      body.append(row);
      cells.set(name, value);
    }
  }

  function copyText(text, button) {
    const done = () => {
      button.textContent = 'Copied';
      setTimeout(() => { button.textContent = 'Copy'; }, 1200);
    };
    if (text === '') return;
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(done, () => fallbackCopy(text) && done());
    } else if (fallbackCopy(text)) {
      done();
    }
  }

  function fallbackCopy(text) {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.className = 'visually-hidden';
    document.body.append(area);
    area.select();
    let ok = false;
    try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
    area.remove();
    return ok;
  }

  // What the line under the input says of how it was read.
  function readAs(read, how) {
    if (how === 'clock') return 'The current time of this device\'s clock';
    return `Read as ${read}, ${how === 'prefix' ? 'as its prefix says' : how === 'chosen' ? 'as chosen' : 'by its form'}`;
  }

  function show() {
    const text = input.value;
    const notation = chooser.value;
    const error = $('error');
    const choices = $('choices');
    choices.hidden = true;
    choices.textContent = '';
    if (text.trim() === '') {
      error.hidden = true;
      error.textContent = '';
      $('detected').textContent = '';
      for (const cell of cells.values()) cell.textContent = '';
      document.body.classList.remove('refused');
      return;
    }
    const r = run(text, notation, chosenOptions());
    if (r.ok) {
      error.hidden = true;
      error.textContent = '';
      document.body.classList.remove('refused');
      $('detected').textContent = readAs(r.read, r.how);
      fieldNames.forEach((name, i) => { cells.get(name).textContent = r.values[i]; });
    } else {
      error.hidden = false;
      error.textContent = r.reason;
      document.body.classList.add('refused');
      $('detected').textContent = '';
      for (const cell of cells.values()) cell.textContent = '';
      if (r.candidates.length > 1) {
        choices.hidden = false;
        choices.append('Read it as ');
        for (const name of r.candidates) {
          const b = document.createElement('button');
          b.type = 'button';
          b.textContent = name;
          b.addEventListener('click', () => { chooser.value = name; update(); input.focus(); });
          choices.append(b, ' ');
        }
      }
    }
  }

  function chosenOptions() {
    return { carry: $('carry').checked, near: $('near').value, precision: $('precision').value, epoch: $('epoch').value };
  }

  // The fragment holds the input, then what was chosen: #2450/286218, #1482132618&from=gps,
  // #402/286218&near=2026-12-01, #2026/02/30 12:00:00&carry, #gps:1187008882.443000000&precision=9,
  // #met:1&epoch=2016-12-31T23:59:59Z.
  function fragment() {
    let f = encodeURIComponent(input.value).replace(/%2F/g, '/').replace(/%3A/g, ':').replace(/%40/g, '@');
    if (chooser.value) f += '&from=' + chooser.value;
    if ($('near').value) f += '&near=' + $('near').value;
    if ($('carry').checked) f += '&carry';
    if ($('precision').value) f += '&precision=' + $('precision').value;
    if ($('epoch').value) f += '&epoch=' + encodeURIComponent($('epoch').value).replace(/%2F/g, '/').replace(/%3A/g, ':');
    return '#' + f;
  }

  function fromFragment() {
    const parts = location.hash.slice(1).split('&');
    let text;
    try { text = decodeURIComponent(parts[0]); } catch (e) { text = parts[0]; }
    const chosen = new Map(parts.slice(1).map((p) => [p.split('=')[0], p.slice(p.indexOf('=') + 1)]));
    input.value = text;
    chooser.value = notationNames.includes(chosen.get('from')) ? chosen.get('from') : '';
    $('near').value = /^\d{4}-\d\d-\d\d$/.test(chosen.get('near') || '') ? chosen.get('near') : '';
    $('carry').checked = chosen.has('carry');
    $('precision').value = /^[0-9]$/.test(chosen.get('precision') || '') ? chosen.get('precision') : '';
    let epoch = chosen.get('epoch') || '';
    try { epoch = decodeURIComponent(epoch); } catch (e) { /* as written */ }
    $('epoch').value = chosen.has('epoch') ? epoch : '';
    $('options').open = $('options').open || $('near').value !== '' || $('carry').checked || $('precision').value !== '' ||
      $('epoch').value !== '';
  }

  function update() {
    show();
    const f = fragment();
    $('link').href = f;
    // A browser refuses an address past its limit (a few MB): the page goes on without it.
    try {
      if (location.hash !== f) history.replaceState(null, '', f);
    } catch (e) { /* the address stays as it was */ }
  }

  function tick() {
    const now = convert('now');
    if (!now.error) {
      $('clock-utc').textContent = now.utc;
      $('clock-gps').textContent = 'GPS ' + now.gps_week + '/' + now.gps_seconds.replace(/\.\d+$/, '');
    }
    if (input.value.trim() === 'now') show();
    setTimeout(tick, 1000 - (Date.now() % 1000));
  }

  function start() {
    buildTable();
    for (const name of api.notations) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      chooser.append(option);
    }
    $('leap-table').textContent = api.leapTable;
    if (location.hash.length > 1) fromFragment();
    else input.value = 'now';
    input.addEventListener('input', update);
    chooser.addEventListener('change', update);
    $('carry').addEventListener('change', update);
    $('near').addEventListener('input', update);
    $('near').addEventListener('change', update);
    $('precision').addEventListener('change', update);
    $('epoch').addEventListener('input', update);
    $('now').addEventListener('click', () => { input.value = 'now'; chooser.value = ''; update(); input.focus(); });
    window.addEventListener('hashchange', () => { fromFragment(); update(); });
    update();
    tick();
    document.body.classList.add('ready');
  }

  api.ready.then(start, (e) => {
    const error = $('error');
    error.hidden = false;
    error.textContent = 'The converter could not start: ' + e;
  });
})();
