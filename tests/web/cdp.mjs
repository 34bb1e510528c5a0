// A minimal DevTools protocol client: starts the system's Chromium headless with
// --remote-debugging-pipe (commands on its fd 3, replies and events on its fd 4, each message JSON
// ended by a NUL byte) and gives a page session to send commands to and hear events from.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function launch(chromium, timeoutMs = 20000) {
  const profile = mkdtempSync(join(tmpdir(), 'timeconv-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--disable-default-apps', '--mute-audio', '--hide-scrollbars',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--disable-dev-shm-usage', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const child = spawn(chromium, [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const out = child.stdio[3];
  const input = child.stdio[4];

  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  let buffer = Buffer.alloc(0);
  input.on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    let end;
    while ((end = buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
      buffer = buffer.subarray(end + 1);
      if (message.id !== undefined && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  exited.then(() => {
    for (const { reject, method } of pending.values()) reject(new Error(`${method}: Chromium exited\n${stderr}`));
    pending.clear();
  });

  function send(method, params = {}, sessionId) {
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      // A page that stops answering (a conversion that never ends) fails the command, not the run.
      const timer = setTimeout(() => {
        pending.delete(id);
        reject(new Error(`${method}: no answer in ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const settle = (f) => (v) => { clearTimeout(timer); f(v); };
      pending.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      out.write(JSON.stringify(message) + '\0');
    });
  }

  const browser = {
    send,
    on(listener) { listeners.push(listener); },
    async newPage() {
      const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
      return {
        send: (method, params) => send(method, params, sessionId),
        on: (listener) => listeners.push((m) => { if (m.sessionId === sessionId) listener(m); }),
        // Runs an expression in the page (awaiting a promise) and gives its value.
        async eval(expression) {
          const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, sessionId);
          if (r.exceptionDetails) {
            const d = r.exceptionDetails;
            throw new Error(`in the page: ${d.exception ? d.exception.description : d.text}`);
          }
          return r.result.value;
        },
        waitFor(method) {
          return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`${method}: no event in ${timeoutMs / 1000} s`)), timeoutMs);
            listeners.push((m) => {
              if (m.sessionId === sessionId && m.method === method) {
                clearTimeout(timer);
                resolve(m.params);
              }
            });
          });
        },
      };
    },
    async close() {
      try { await Promise.race([send('Browser.close'), exited]); } catch (e) { /* already gone */ }
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
      rmSync(profile, { recursive: true, force: true });
    },
  };
  return browser;
}
