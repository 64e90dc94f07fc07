// The page's browser suite (e2e) through the packed quillmere.exe under Wine: the same facilities
// the test bridge gives the tests, taken from the real program and the stand-in runtime's link to
// it. Each test gets a program of its own, unpacked afresh, so its data beside the program starts
// empty as the bridge's data folder does.

import { readFile } from "node:fs/promises";
import path from "node:path";

import { expect, type BrowserContext, type Page } from "@playwright/test";

import type { Bridge, PageMessage, WindowCall } from "../e2e/bridge";
import { finishProgram, startProgram, type StandinProgram } from "./standin";

// The program's first web view is the launcher's; every later one is the settings window's.
const labelOf = (view: number) => (view === 1 ? "main" : "settings");

export class ProgramBridge implements Bridge {
  private constructor(private readonly program: StandinProgram) {}

  static async start(context: BrowserContext): Promise<ProgramBridge> {
    const bridge = new ProgramBridge(await startProgram(context));
    await bridge.settled();
    return bridge;
  }

  // The launcher's page runs from the program's start, and its first home grid saves the pinned
  // list laid out at the grid's size (every slot, empty ones too). A test's own settings come after
  // that save; sent while it is under way, they would be written over by what it had read.
  private async settled(): Promise<void> {
    const pinnedSlots = async () => {
      try {
        const settings = JSON.parse(await this.settingsFile());
        return Array.isArray(settings.pinned_items) ? settings.pinned_items.length : 0;
      } catch {
        return 0;
      }
    };
    await expect.poll(pinnedSlots, { timeout: 60_000 }).toBeGreaterThan(0);
  }

  get root(): string {
    return this.program.root;
  }

  // The program keeps its settings and catalogue beside itself.
  get dataDir(): string {
    return this.program.folder;
  }

  get origin(): string {
    throw new Error("the program serves its page through the web view, not over HTTP");
  }

  get token(): string {
    throw new Error("the program serves its page through the web view, not over HTTP");
  }

  url(): string {
    throw new Error("the program's pages have no address to open: they are its web views");
  }

  // Commands go as the launcher's page sends them; the page must have started talking first.
  async call<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    await this.connected(1, 0);
    return this.program.invoke<T>(command, args);
  }

  // The program relays an event a page emits to every page, as the bridge's route does.
  async emit(event: string, payload: unknown = null): Promise<void> {
    await this.connected(1, 0);
    const page = await this.program.page(1);
    await page.evaluate(
      ({ event, payload }) =>
        (
          window as unknown as { chrome: { webview: { postMessage(m: unknown): void } } }
        ).chrome.webview.postMessage({ kind: "emit", event, payload: JSON.stringify(payload), id: 0 }),
      { event, payload },
    );
  }

  // A file drag over the window's page, as Chromium reports one to the page; the drop hands the
  // program the files' full paths through the runtime.
  async drag(label: string, type: string, paths: string[] = []): Promise<void> {
    const view = label === "main" ? 1 : this.settingsView();
    const page = await this.program.page(view);
    const names = paths.map((full) => path.win32.basename(full));
    paths.forEach((full, i) => this.program.droppable.set(names[i], full));
    const eventType = { enter: "dragenter", over: "dragover", drop: "drop", leave: "dragleave" }[type];
    if (!eventType) throw new Error(`no such drag step: ${type}`);
    await page.evaluate(
      ({ eventType, names }) => {
        const carried = new DataTransfer();
        // A drag that carries files before they are dropped still says so; a drop of no file is an
        // address, as a browser drags one.
        if (eventType === "drop" && names.length === 0)
          carried.setData("text/uri-list", "https://example.com/");
        else
          for (const name of names.length > 0 ? names : ["dragged"]) carried.items.add(new File([""], name));
        window.dispatchEvent(
          new DragEvent(eventType, { dataTransfer: carried, bubbles: true, cancelable: true }),
        );
      },
      { eventType, names },
    );
  }

  answerFolderPicker(): Promise<void> {
    throw new Error("the program's folder picker is the system's dialog, which the test cannot answer");
  }

  // What the pages asked of their windows, queries aside, as the program received it.
  async calls(): Promise<WindowCall[]> {
    return this.program.windowCalls
      .filter(({ op }) => op !== "label" && op !== "find")
      .map(({ view, op, args }) => ({
        op,
        label: labelOf(view),
        ...(args === null ? {} : { args: args as Record<string, unknown> }),
      }));
  }

  // The program opens the settings window as a web view of its own: the next view it makes.
  async nextWindow(): Promise<Page> {
    const before = this.program.viewCount;
    await expect.poll(() => this.program.viewCount, { timeout: 30_000 }).toBeGreaterThan(before);
    return this.program.page(this.program.viewCount);
  }

  // Alt+F4 on the settings window, which Windows turns into the window's close command.
  async closeWindow(window: Page): Promise<void> {
    const settings = await this.program.findWindow("^設定 - Quillmere$");
    await this.program.xdotool("windowfocus", "--sync", settings);
    await this.program.xdotool("key", "alt+F4");
    await expect.poll(() => window.isClosed(), { timeout: 30_000 }).toBe(true);
  }

  // The program's replies to those commands wait before the runtime posts them to the page; the
  // program's later messages to that page wait behind them, as posted messages keep their order.
  async holdAnswers(page: Page, commands: string[]): Promise<() => void> {
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    const held = new Set<number>();
    this.program.messageListeners.push((from, json) => {
      const message = JSON.parse(json) as { kind?: string; command?: string; id?: number };
      if (from === page && message.kind === "invoke" && commands.includes(String(message.command)))
        held.add(Number(message.id));
    });
    this.program.deliveryGates.push((to, json) => {
      const message = JSON.parse(json) as { kind?: string; id?: number };
      return to === page && message.kind === "reply" && held.has(Number(message.id)) ? released : undefined;
    });
    return release;
  }

  // The runtime's web messages, as the page's bridge module posts them (ui/src/backend.ts).
  watch(page: Page): PageMessage[] {
    const sent: PageMessage[] = [];
    this.program.messageListeners.push((from, json) => {
      if (from !== page) return;
      const message = JSON.parse(json) as {
        kind?: string;
        command?: string;
        event?: string;
        args?: string;
        payload?: string;
      };
      if (message.kind === "invoke")
        sent.push({
          kind: "invoke",
          name: String(message.command),
          args: JSON.parse(message.args ?? "null"),
        });
      else if (message.kind === "emit")
        sent.push({ kind: "emit", name: String(message.event), args: JSON.parse(message.payload ?? "null") });
    });
    return sent;
  }

  // The windows whose page has started talking to the program and that it has not closed.
  async windows(): Promise<string[]> {
    const views = new Set(
      this.program.windowCalls.filter(({ op }) => op === "label").map(({ view }) => view),
    );
    return [...views].filter((view) => !this.program.closed.has(view)).map(labelOf);
  }

  settingsFile(): Promise<string> {
    return readFile(path.join(this.program.folder, "settings.json"), "utf8");
  }

  // `page` becomes the window's web view. The launcher's view moves into it and loads again, so it
  // shows what the test stored before; the settings window is opened with the launcher's gear.
  async open(page: Page, label: "main" | "settings"): Promise<Page> {
    const asked = this.program.windowCalls.length;
    if (label === "main") {
      await this.program.adopt(1, page);
      await this.connected(1, asked);
      return page;
    }
    await this.connected(1, 0);
    this.program.offer(page);
    await (await this.program.page(1)).getByTitle("設定 (Ctrl+,)").click();
    await expect.poll(() => this.settingsView(), { timeout: 30_000 }).toBeGreaterThan(1);
    await this.connected(this.settingsView(), asked);
    return page;
  }

  async stop(): Promise<void> {
    await finishProgram(this.program);
  }

  private settingsView(): number {
    const views = this.program.windowCalls.map(({ view }) => view).filter((view) => view > 1);
    return views.length > 0 ? Math.max(...views) : 0;
  }

  // Until the view's page, loaded after the `since`-th window call, asks the program for its label.
  private async connected(view: number, since: number): Promise<void> {
    await expect
      .poll(
        () => this.program.windowCalls.slice(since).some((call) => call.view === view && call.op === "label"),
        { timeout: 60_000 },
      )
      .toBe(true);
  }
}
