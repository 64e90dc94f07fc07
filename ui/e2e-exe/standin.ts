// The packed quillmere.exe under Wine, with the stand-in WebView2 runtime (tests/webview2_standin)
// in place of the SDK's loader, its web views shown as pages of this Chromium. The stand-in connects
// once to the server here; over that one connection (newline-separated JSON) it opens a page for
// each web view the program makes, navigates it, posts the program's messages and scripts to it,
// and asks the program's own WebResourceRequested handler for every request the page makes. The
// page talks to the program through a window.chrome.webview of the same shape as WebView2's.

import { spawn, execFile, type ChildProcess } from "node:child_process";
import { copyFile, mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer, type Server, type Socket } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { promisify } from "node:util";

import { test as base, expect, type BrowserContext, type Page, type Route } from "@playwright/test";

const run = promisify(execFile);

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run through scripts/test-ui-exe.sh`);
  return value;
}

// app://quillmere/… as the browser loads it: an address of its own that only the route below serves.
const APP_ORIGIN = "app://quillmere";
const BROWSER_ORIGIN = "https://quillmere.standin";
const toBrowser = (uri: string) =>
  uri.startsWith(APP_ORIGIN) ? BROWSER_ORIGIN + uri.slice(APP_ORIGIN.length) : uri;
const toApp = (url: string) =>
  url.startsWith(BROWSER_ORIGIN) ? APP_ORIGIN + url.slice(BROWSER_ORIGIN.length) : url;

// The runtime's COREWEBVIEW2_WEB_RESOURCE_CONTEXT for Playwright's resource types.
const RESOURCE_CONTEXT: Record<string, number> = {
  document: 1,
  stylesheet: 2,
  image: 3,
  media: 4,
  font: 5,
  script: 6,
  xhr: 7,
  fetch: 8,
  texttrack: 9,
  eventsource: 10,
  websocket: 11,
  manifest: 12,
  ping: 14,
  cspreport: 15,
};
const OTHER_CONTEXT = 16;

// window.chrome.webview as WebView2 gives it to a page, carried over the binding below.
function installWebViewShim(): void {
  type Listener = (event: { data: unknown }) => void;
  const listeners = new Set<Listener>();
  const host = window as unknown as {
    __standinPost(json: string, files?: string[]): Promise<void>;
    __standinNewWindow(url: string): Promise<void>;
    __standinDeliver(json: string): void;
    chrome?: Record<string, unknown>;
  };
  const webview = {
    postMessage(message: unknown) {
      void host.__standinPost(JSON.stringify(message));
    },
    // The runtime hands the program each File with its full path; the page only knows names.
    postMessageWithAdditionalObjects(message: unknown, objects: ArrayLike<unknown>) {
      const names = Array.from(objects, (object) => (object instanceof File ? object.name : ""));
      void host.__standinPost(JSON.stringify(message), names);
    },
    addEventListener(type: string, listener: Listener) {
      if (type === "message") listeners.add(listener);
    },
    removeEventListener(type: string, listener: Listener) {
      if (type === "message") listeners.delete(listener);
    },
  };
  host.chrome = { ...(host.chrome ?? {}), webview };
  host.__standinDeliver = (json: string) => {
    const data: unknown = JSON.parse(json);
    for (const listener of [...listeners]) listener({ data });
  };
  window.open = (url?: string | URL) => {
    void host.__standinNewWindow(String(url ?? ""));
    return null;
  };
}

interface Message {
  op: string;
  view?: number;
  [key: string]: unknown;
}

export class StandinProgram {
  // Each web view's page, and the chain that hands it the program's calls in their order.
  private readonly views = new Map<number, Promise<Page>>();
  private readonly queues = new Map<number, Promise<unknown>>();
  private readonly opened: (() => void)[] = [];
  private readonly answers = new Map<number, (message: Message) => void>();
  private link: Socket | null = null;
  private nextRequest = 1;
  private nextCall = 1_000_000;
  private process: ChildProcess | null = null;
  private readonly helpers: ChildProcess[] = [];
  // The full paths of files a test drops, by name, as the runtime knows them and the page does not.
  readonly droppable = new Map<string, string>();
  // Pages a test has made, taken in turn for the program's next web views instead of new ones.
  private readonly offered: Page[] = [];
  // The web views the program has closed.
  readonly closed = new Set<number>();
  // Awaited before each of the program's messages reaches its page; a test holds answers back here.
  readonly deliveryGates: ((page: Page, json: string) => Promise<void> | undefined)[] = [];
  // Called with every message a page posts to the program, as it posts it.
  readonly messageListeners: ((page: Page, json: string) => void)[] = [];
  // The window operations each web view's page asked of the program, as it sent them.
  readonly windowCalls: { view: number; op: string; args: unknown }[] = [];
  stderr = "";
  // Set once the test ends the program: the link may then break (a process killed with bytes
  // unread answers them with a reset), which is no fault of the program.
  private stopping = false;
  // A break of the link while the program was meant to run.
  linkError: Error | null = null;

  constructor(
    readonly root: string,
    readonly folder: string,
    private readonly context: BrowserContext,
    private readonly server: Server,
  ) {}

  get ruleLog(): string {
    return path.join(this.root, "webview2-rules.log");
  }
  get callLog(): string {
    return path.join(this.root, "webview2-calls.log");
  }

  start(port: number): void {
    const windowsPath = (local: string) => `Z:${local.replaceAll("/", "\\")}`;
    this.process = spawn(
      required("QUILL_WINE_RUN"),
      [required("QUILL_WINE_STATE"), path.join(this.folder, "quillmere.exe")],
      {
        stdio: ["ignore", "ignore", "pipe"],
        env: {
          ...process.env,
          QUILL_WEBVIEW2_BROWSER: String(port),
          QUILL_WEBVIEW2_RULE_LOG: windowsPath(this.ruleLog),
          QUILL_WEBVIEW2_CALL_LOG: windowsPath(this.callLog),
        },
      },
    );
    this.process.stderr!.on("data", (chunk: Buffer) => (this.stderr += chunk.toString()));
  }

  // How many web views the program has made; they are numbered from 1 in that order.
  get viewCount(): number {
    return this.views.size;
  }

  get linked(): boolean {
    return this.link !== null;
  }

  accept(socket: Socket): void {
    this.link = socket;
    socket.setNoDelay(true);
    const broke = (error: Error) => {
      if (!this.stopping) this.linkError ??= error;
    };
    socket.on("error", broke);
    // readline passes its input's errors on as its own: unheard, a reset would end the test run.
    createInterface({ input: socket })
      .on("line", (line) => this.receive(JSON.parse(line) as Message))
      .on("error", broke);
  }

  // A broken link is reported when the test ends (linkError), with the program's standard error.
  private send(message: Message): void {
    if (this.link && !this.link.destroyed) this.link.write(JSON.stringify(message) + "\n");
  }

  // The page of the program's `index`-th web view (1 for the launcher window, made first).
  async page(index = 1): Promise<Page> {
    while (!this.views.has(index)) await new Promise<void>((resolve) => this.opened.push(resolve));
    return this.views.get(index)!;
  }

  // A command through the program's own table, sent as the page sends it.
  async invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    const page = await this.page(1);
    const id = this.nextCall++;
    const reply = await page.evaluate(
      ({ id, command, args }) =>
        new Promise<{ text?: string; error?: string }>((resolve) => {
          const webview = (
            window as unknown as { chrome: { webview: EventTarget & { postMessage(m: unknown): void } } }
          ).chrome.webview;
          webview.addEventListener("message", ((event: {
            data: { kind: string; id: number; text?: string; error?: string };
          }) => {
            if (event.data.kind === "reply" && event.data.id === id) resolve(event.data);
          }) as unknown as EventListener);
          webview.postMessage({ kind: "invoke", command, args: JSON.stringify(args), id });
        }),
      { id, command, args },
    );
    if (typeof reply.error === "string") throw new Error(reply.error);
    return JSON.parse(reply.text ?? "null") as T;
  }

  // Another Windows program in the same Wine session, ended with the test.
  startHelper(...command: string[]): void {
    const helper = spawn(required("QUILL_WINE_RUN"), [required("QUILL_WINE_STATE"), ...command], {
      stdio: "ignore",
    });
    this.helpers.push(helper);
  }

  // xdotool on Wine's X display: what a user's keyboard and window manager would do.
  async xdotool(...args: string[]): Promise<string> {
    const display = (await readFile(path.join(required("QUILL_WINE_STATE"), "display"), "utf8")).trim();
    const { stdout } = await run("xdotool", args, { env: { ...process.env, DISPLAY: display } }).catch(
      (error: { stdout?: string }) => ({ stdout: error.stdout ?? "" }),
    );
    return stdout.trim();
  }

  // The X window of a shown Windows window whose title matches `name`.
  async findWindow(name: string): Promise<string> {
    let found = "";
    await expect
      .poll(
        async () =>
          (found = (await this.xdotool("search", "--onlyvisible", "--name", name)).split("\n").pop()!),
        {
          timeout: 30_000,
        },
      )
      .not.toBe("");
    return found;
  }

  async calls(): Promise<string[]> {
    return (await readFile(this.callLog, "utf8").catch(() => "")).split("\n").filter(Boolean);
  }

  async rules(): Promise<string[]> {
    return (await readFile(this.ruleLog, "utf8").catch(() => "")).split("\n").filter(Boolean);
  }

  // The program's next web view is shown in `page`.
  offer(page: Page): void {
    this.offered.push(page);
  }

  // Moves the `index`-th web view into `page`, which loads the view's document again there: the
  // program sees the view navigate to where it already was.
  async adopt(index: number, page: Page): Promise<void> {
    const previous = await this.page(index);
    if (previous === page) return;
    const size = previous.viewportSize();
    await this.wire(index, page);
    if (size) await page.setViewportSize(size);
    const moved = this.queues.get(index)!.then(async () => {
      const url = previous.url();
      await previous.close();
      await page.goto(url);
      return page;
    });
    this.queues.set(index, moved);
    this.views.set(index, moved);
    await moved;
  }

  private async openView(message: Message): Promise<Page> {
    const id = message.view!;
    const page = this.offered.shift() ?? (await this.context.newPage());
    await page.setViewportSize({
      width: Number(message.width) || 800,
      height: Number(message.height) || 600,
    });
    await this.wire(id, page);
    return page;
  }

  // Makes `page` the `id`-th web view: its messages, requests and loads reach the program as that view's.
  private async wire(id: number, page: Page): Promise<void> {
    await page.exposeBinding("__standinPost", ({ frame }, json: string, names?: string[]) => {
      this.noteWindowCall(id, json);
      for (const listener of this.messageListeners) listener(page, json);
      this.send({
        op: "message",
        view: id,
        json,
        source: toApp(frame.url()),
        files: (names ?? []).map((name) => {
          const known = this.droppable.get(name);
          if (!known) throw new Error(`a dropped file the test did not name: ${name}`);
          return known;
        }),
      });
    });
    await page.exposeBinding("__standinNewWindow", (_source, url: string) =>
      this.send({ op: "new-window", view: id, uri: toApp(url) }),
    );
    await page.addInitScript(installWebViewShim);
    await page.route("**/*", (route) => this.request(id, route));
    page.on("framenavigated", (frame) => {
      if (frame === page.mainFrame()) this.send({ op: "committed", view: id });
    });
    page.on("load", () => this.send({ op: "loaded", view: id, ok: true, uri: toApp(page.url()) }));
  }

  private noteWindowCall(view: number, json: string): void {
    const message = JSON.parse(json) as { kind?: string; op?: string; args?: string };
    if (message.kind !== "window" || typeof message.op !== "string") return;
    this.windowCalls.push({ view, op: message.op, args: JSON.parse(message.args ?? "null") });
  }

  private async request(view: number, route: Route): Promise<void> {
    const request = route.request();
    const id = this.nextRequest++;
    const answered = new Promise<Message>((resolve) => this.answers.set(id, resolve));
    this.send({
      op: "request",
      view,
      request: id,
      uri: toApp(request.url()),
      method: request.method(),
      context: RESOURCE_CONTEXT[request.resourceType()] ?? OTHER_CONTEXT,
      navigation:
        request.isNavigationRequest() && request.frame() === route.request().frame().page().mainFrame(),
    });
    const answer = await answered;
    if (typeof answer.refused === "string") {
      // A cancelled navigation leaves the page where it is, as Chromium does with an aborted one.
      await route.abort(answer.refused === "cancelled" ? "aborted" : "failed");
      return;
    }
    await route.fulfill({
      status: Number(answer.status),
      headers: answer.headers as Record<string, string>,
      body: Buffer.from(String(answer.body), "base64"),
    });
  }

  private receive(message: Message): void {
    if (message.op === "response") {
      const answer = this.answers.get(Number(message.request));
      this.answers.delete(Number(message.request));
      answer?.(message);
      return;
    }
    const id = message.view!;
    if (message.op === "open") {
      const page = this.openView(message);
      this.views.set(id, page);
      this.queues.set(id, page);
      for (const waiting of this.opened.splice(0)) waiting();
      return;
    }
    const page = this.views.get(id);
    if (!page) return;
    this.queues.set(
      id,
      this.queues
        .get(id)!
        .then(async () => this.apply(id, await page, message))
        .catch((error: unknown) => console.error(`stand-in view ${id}: ${message.op}: ${String(error)}`)),
    );
  }

  private async apply(view: number, page: Page, message: Message): Promise<void> {
    switch (message.op) {
      case "navigate":
        await page.goto(toBrowser(String(message.uri))).catch(() => {
          this.send({ op: "loaded", view: view, ok: false, uri: String(message.uri) });
        });
        return;
      case "post":
        for (const gate of this.deliveryGates) await gate(page, String(message.json));
        await page.evaluate(
          (json) => (window as unknown as { __standinDeliver(j: string): void }).__standinDeliver(json),
          String(message.json),
        );
        return;
      case "script": {
        const cdp = await page.context().newCDPSession(page);
        const result = (await cdp.send("Runtime.evaluate", {
          expression: String(message.script),
          returnByValue: true,
        })) as {
          result: { value?: unknown };
          exceptionDetails?: unknown;
        };
        await cdp.detach();
        this.send(
          result.exceptionDetails
            ? { op: "script-done", view: view, call: message.call }
            : {
                op: "script-done",
                view: view,
                call: message.call,
                json: JSON.stringify(result.result.value ?? null),
              },
        );
        return;
      }
      case "document-script":
        await page.addInitScript(String(message.script));
        return;
      case "bounds":
        await page.setViewportSize({ width: Number(message.width), height: Number(message.height) });
        return;
      case "key":
        await page.keyboard.type(String(message.text));
        return;
      case "close":
        this.closed.add(view);
        await page.close();
        return;
    }
  }

  async stop(): Promise<void> {
    this.stopping = true;
    for (const helper of this.helpers) helper.kill("SIGKILL");
    if (this.process && this.process.exitCode === null) {
      const exited = new Promise((resolve) => this.process!.once("exit", resolve));
      this.process.kill("SIGKILL");
      await exited;
    }
    this.link?.destroy();
    this.server.close();
  }
}

// The packed program unpacked into a folder of its own with the stand-in beside it, started and
// connected to this browser context.
export async function startProgram(context: BrowserContext): Promise<StandinProgram> {
  const root = await mkdtemp(path.join(tmpdir(), "quill-exe-"));
  const zip = required("QUILL_EXE_ZIP");
  await run("unzip", ["-q", zip, "-d", root]);
  const folder = path.join(root, path.basename(zip, ".zip"));
  await copyFile(required("QUILL_WEBVIEW2_STANDIN"), path.join(folder, "WebView2Loader.dll"));
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const program = new StandinProgram(root, folder, context, server);
  // The runtime links once per process; anything else that connects is turned away, its errors
  // kept from ending the test run.
  server.on("connection", (socket) => {
    if (program.linked) {
      socket.on("error", () => {});
      socket.destroy();
    } else program.accept(socket);
  });
  const address = server.address();
  program.start(typeof address === "object" && address ? address.port : 0);
  return program;
}

// Ends the program and removes its folder; the stand-in must have seen no rule broken.
export async function finishProgram(program: StandinProgram): Promise<void> {
  const rules = await program.rules();
  await program.stop();
  await rm(program.root, { recursive: true, force: true });
  expect(rules, "the stand-in runtime's rule log").toEqual([]);
  expect(
    program.linkError,
    `the link to the program broke while it ran; its standard error:\n${program.stderr}`,
  ).toBeNull();
}

export const test = base.extend<{ program: StandinProgram }>({
  program: async ({ context }, use) => {
    const program = await startProgram(context);
    await use(program);
    await finishProgram(program);
  },
});

export { expect };

// A folder with copies of the launch marker program, each writing its name to launched.txt in the
// folder above its own when it runs. `folder` is the folder as the program names it.
export async function makeToolFolder(
  program: StandinProgram,
  names: string[],
): Promise<{ folder: string; marker: string }> {
  const local = path.join(program.root, "tools");
  await mkdir(local, { recursive: true });
  for (const name of names) await copyFile(required("QUILL_LAUNCH_MARKER"), path.join(local, `${name}.exe`));
  return { folder: `Z:${local.replaceAll("/", "\\")}`, marker: path.join(program.root, "launched.txt") };
}
