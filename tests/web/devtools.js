// A headless chromium driven over its DevTools protocol on a pipe (--remote-debugging-pipe: the
// browser reads commands from fd 3 and writes answers and events to fd 4, each message ending in
// a NUL byte), so the tests need nothing but node and the system's browser.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function chromiumPath() {
  for (const p of [process.env.CUBESTORY_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  throw new Error("no chromium found (./run installs Debian's chromium)");
}

class Browser {
  // `args`: more of chromium's switches (a fake camera, say).
  static async launch({ width = 960, height = 540, args: extra = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-chromium-"));
    const args = ["--headless=new", "--remote-debugging-pipe", `--user-data-dir=${profile}`,
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      "--no-default-browser-check", "--disable-extensions", "--mute-audio", "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
      `--window-size=${width},${height}`, ...extra, "about:blank"];
    // The browser's sandbox refuses to start as root; a normal user keeps it.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    // A process group of its own, so that ending it ends the browser's helper processes too.
    const child = spawn(chromiumPath(), args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true });
    const browser = new Browser(child, profile);
    child.stderr.on("data", (d) => { browser.stderr += d.toString(); });
    await browser.send("Target.setDiscoverTargets", { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = "";
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = "";
    child.stdio[4].on("data", (chunk) => {
      this.buffer += chunk.toString();
      let end;
      while ((end = this.buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          message.error ? reject(new Error(JSON.stringify(message.error))) : resolve(message.result);
        } else if (message.method) {
          for (const l of this.listeners) l(message);
        }
      }
    });
    child.on("exit", () => {
      for (const { reject } of this.pending.values()) reject(new Error("chromium exited:\n" + this.stderr));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  on(listener) { this.listeners.push(listener); }

  async newPage({ width, height, deviceScaleFactor = 1, mobile = false }) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor, mobile });
    if (mobile) await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {
      // Already gone.
    }
    const exited = new Promise((r) => (this.child.exitCode !== null ? r() : this.child.once("exit", r)));
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (e) {
      this.child.kill("SIGKILL");
    }
    await exited;
    await new Promise((r) => setTimeout(r, 200));
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];  // every console line, in order: {type, text, at (ms since navigation)}
    this.exceptions = [];
    this.navigatedAt = Date.now();
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled") {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
        this.console.push({ type: m.params.type, text, at: Date.now() - this.navigatedAt });
      } else if (m.method === "Runtime.exceptionThrown") {
        this.exceptions.push(m.params.exceptionDetails.exception
          ? m.params.exceptionDetails.exception.description : m.params.exceptionDetails.text);
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) {
    this.console = [];
    this.navigatedAt = Date.now();
    await this.send("Page.navigate", { url });
  }

  async reload() {
    this.console = [];
    this.navigatedAt = Date.now();
    await this.send("Page.reload", { ignoreCache: false });
  }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  consoleText() { return this.console.map((c) => c.text).join("\n"); }

  // Waits until a console line matches (a RegExp), for at most `seconds` of real time; the line.
  async waitForLine(pattern, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const line = this.console.find((c) => pattern.test(c.text));
      if (line) return line;
      if (Date.now() > deadline)
        throw new Error(`no console line matching ${pattern} within ${seconds} s; the console:\n${this.consoleText()}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async waitFor(expression, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      // While the page navigates, an evaluation may find no document yet: asked again.
      const value = await this.evaluate(expression).catch(() => false);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${expression} did not hold within ${seconds} s; the console:\n${this.consoleText()}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const bytes = Buffer.from(data, "base64");
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }

  // A finger on the page: down at `from`, moved to `to` in `steps` over `seconds`, held there a
  // moment (so that a page running slowly sees the finger at its end in a frame), then lifted.
  async swipe(from, to, seconds, steps = 12, holdSeconds = 0.3) {
    const point = (p) => [{ x: p[0], y: p[1], id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await new Promise((r) => setTimeout(r, (seconds * 1000) / steps));
      await this.send("Input.dispatchTouchEvent", { type: "touchMove",
        touchPoints: point([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]) });
    }
    await new Promise((r) => setTimeout(r, holdSeconds * 1000));
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
}

module.exports = { Browser };
