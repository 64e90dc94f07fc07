// Starts the test bridge for one test against a fresh data folder, and opens pages on it as the
// launcher window "main" or the settings window "settings". With QUILL_PAGE_HOST=exe the same
// tests run through the packed quillmere.exe under Wine instead (ui/e2e-exe/program-bridge.ts).

import { spawn, type ChildProcess } from "node:child_process";
import { chmod, copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

import { test as base, expect, type Page } from "@playwright/test";

import { ProgramBridge } from "../e2e-exe/program-bridge";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");

export const BRIDGE =
  process.env.QUILL_BRIDGE ?? path.join(repo, "build/debug/src/test_bridge/quillmere-test-bridge");
export const SCREENSHOT_DIR = process.env.QUILL_SCREENSHOT_DIR ?? path.join(repo, "build/debug/screenshots");

// The bridge runs on the Linux backend, or with QUILL_BRIDGE_OS=windows on the Win32 backend under
// Wine (scripts/test-ui-windows.sh); tests that cannot hold there are skipped with the reason.
export const ON_WINDOWS = process.env.QUILL_BRIDGE_OS === "windows" || process.env.QUILL_PAGE_HOST === "exe";
// The page runs in the real program's web views (scripts/test-ui-exe.sh): what only the bridge can
// do is skipped there with the reason.
export const THROUGH_EXE = process.env.QUILL_PAGE_HOST === "exe";

// A path of this machine as the bridge's backend names it: Wine shows the root folder as drive Z:.
export function hostPath(local: string): string {
  return ON_WINDOWS ? `Z:${local.replaceAll("/", "\\")}` : local;
}

// Window sizes: the launcher's follows the grid rule for 9 columns, 2 pinned rows and three sections.
export const LAUNCHER_SIZE = { width: 9 * 66 + 32, height: 4 * 70 + 3 * 24 + 108 };
export const SETTINGS_SIZE = { width: 680, height: 460 };

export interface WindowCall {
  op: string;
  label: string;
  args?: Record<string, unknown> | null;
}

// What a page sent its back end: a command with its arguments, or an event with its payload.
export interface PageMessage {
  kind: "invoke" | "emit";
  name: string;
  args: unknown;
}

// What the tests use of the back end that serves their pages.
export interface Bridge {
  readonly origin: string;
  readonly token: string;
  readonly root: string;
  readonly dataDir: string;
  url(label: string): string;
  call<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  emit(event: string, payload?: unknown): Promise<void>;
  drag(label: string, type: string, paths?: string[]): Promise<void>;
  answerFolderPicker(chosen: string | null): Promise<void>;
  calls(): Promise<WindowCall[]>;
  // The settings window's page, once the launcher's `page` opens it next.
  nextWindow(page: Page): Promise<Page>;
  // Closes the settings window as its user does.
  closeWindow(window: Page): Promise<void>;
  // Holds back the answers to the named commands `page` sends from now on, until the returned
  // function is called.
  holdAnswers(page: Page, commands: string[]): Promise<() => void>;
  // The commands and events `page` sends from now on, appended as they go.
  watch(page: Page): PageMessage[];
  windows(): Promise<string[]>;
  settingsFile(): Promise<string>;
  stop(): Promise<void>;
}

class HttpBridge implements Bridge {
  constructor(
    readonly origin: string,
    readonly token: string,
    readonly root: string,
    readonly dataDir: string,
    private readonly process: ChildProcess,
  ) {}

  url(label: string): string {
    return `${this.origin}/?label=${label}&token=${this.token}`;
  }

  private async post(route: string, body: unknown): Promise<Response> {
    return fetch(`${this.origin}${route}`, {
      method: "POST",
      headers: { "X-Quill-Token": this.token, "Content-Type": "application/json" },
      body: JSON.stringify(body),
    });
  }

  // A command through the same table the page uses; throws the error text on failure.
  async call<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    const response = await this.post(`/invoke/${command}`, args);
    const text = await response.text();
    if (!response.ok) throw new Error(text);
    return JSON.parse(text) as T;
  }

  async emit(event: string, payload: unknown = null): Promise<void> {
    expect((await this.post(`/emit/${event}`, payload)).ok).toBe(true);
  }

  async drag(label: string, type: string, paths: string[] = []): Promise<void> {
    expect((await this.post(`/test/drag?label=${label}`, { type, paths })).ok).toBe(true);
  }

  async answerFolderPicker(chosen: string | null): Promise<void> {
    expect((await this.post("/test/folder-answer", chosen)).ok).toBe(true);
  }

  async calls(): Promise<WindowCall[]> {
    const response = await fetch(`${this.origin}/test/calls`, { headers: { "X-Quill-Token": this.token } });
    return (await response.json()) as WindowCall[];
  }

  // The bridge opens the settings window as a popup of the launcher's page, and notices it close.
  nextWindow(page: Page): Promise<Page> {
    return page.waitForEvent("popup");
  }

  closeWindow(window: Page): Promise<void> {
    return window.close();
  }

  async holdAnswers(page: Page, commands: string[]): Promise<() => void> {
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route(new RegExp(`/invoke/(${commands.join("|")})$`), async (route) => {
      await released;
      await route.continue();
    });
    return release;
  }

  watch(page: Page): PageMessage[] {
    const sent: PageMessage[] = [];
    page.on("request", (request) => {
      const route = /^\/(invoke|emit)\/([\w-]+)$/.exec(new URL(request.url()).pathname);
      if (route)
        sent.push({
          kind: route[1] as PageMessage["kind"],
          name: route[2],
          args: request.postDataJSON() as unknown,
        });
    });
    return sent;
  }

  async windows(): Promise<string[]> {
    const response = await fetch(`${this.origin}/test/windows`, { headers: { "X-Quill-Token": this.token } });
    return (await response.json()) as string[];
  }

  settingsFile(): Promise<string> {
    return readFile(path.join(this.dataDir, "settings.json"), "utf8");
  }

  async stop(): Promise<void> {
    if (this.process.exitCode !== null) return;
    const exited = new Promise((resolve) => this.process.once("exit", resolve));
    this.process.kill("SIGTERM");
    await exited;
  }
}

async function startBridge(root: string): Promise<Bridge> {
  const dataDir = path.join(root, "data");
  await mkdir(dataDir, { recursive: true });
  // The desktop's terminal, reduced to what command items rely on: "-e" and the command to run.
  const bin = path.join(root, "bin");
  await mkdir(bin, { recursive: true });
  await writeFile(
    path.join(bin, "x-terminal-emulator"),
    '#!/bin/sh\n[ "$1" = -e ] || exit 9\nshift\nexec "$@"\n',
  );
  await chmod(path.join(bin, "x-terminal-emulator"), 0o755);
  const args = ["--data-dir", dataDir, "--stop-on-stdin-eof"];
  if (process.env.QUILL_PAGE_DIR) args.push("--page-dir", process.env.QUILL_PAGE_DIR);
  const child = spawn(BRIDGE, args, {
    stdio: ["pipe", "pipe", "inherit"],
    env: {
      ...process.env,
      HOME: path.join(root, "home"),
      XDG_CONFIG_HOME: path.join(root, "config"),
      XDG_DATA_HOME: path.join(root, "share"),
      PATH: `${bin}:${process.env.PATH ?? "/usr/bin:/bin"}`,
      TMPDIR: root,
    },
  });
  const firstLine = await new Promise<string>((resolve, reject) => {
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`bridge exited with ${code}`)));
    createInterface({ input: child.stdout! }).once("line", resolve);
  });
  const { port, token } = JSON.parse(firstLine) as { port: number; token: string };
  return new HttpBridge(`http://127.0.0.1:${port}`, token, root, dataDir, child);
}

export const test = base.extend<{ bridge: Bridge }>({
  bridge: async ({ context }, use) => {
    if (THROUGH_EXE) {
      const program = await ProgramBridge.start(context);
      await use(program);
      await program.stop();
      return;
    }
    const root = await mkdtemp(path.join(tmpdir(), "quill-e2e-"));
    const bridge = await startBridge(root);
    await use(bridge);
    await bridge.stop();
    await rm(root, { recursive: true, force: true });
  },
});

export { expect };

// Opens the page as a window and waits until it listens to events, so that none is missed.
export async function openWindow(page: Page, bridge: Bridge, label: "main" | "settings"): Promise<Page> {
  if (bridge instanceof ProgramBridge) return bridge.open(page, label);
  await page.setViewportSize(label === "main" ? LAUNCHER_SIZE : SETTINGS_SIZE);
  await page.goto(bridge.url(label));
  await expect.poll(() => bridge.windows()).toContain(label);
  return page;
}

// How the scan names a program of the tool folder: a program whose directory has another name is
// shown as "directory\\program" on Windows and "directory/program" elsewhere.
export const toolName = (name: string) => (ON_WINDOWS ? `tools\\${name}` : `tools/${name}`);

// A folder with a harmless program: a script (on Windows a copy of the launch marker program) that
// appends its name to a marker file when it runs. `folder` is the folder as the backend names it,
// `local` as this machine does.
export async function makeToolFolder(
  bridge: Bridge,
  names: string[] = ["hello-tool"],
): Promise<{ folder: string; local: string; marker: string }> {
  const local = path.join(bridge.root, "tools");
  const marker = path.join(bridge.root, "launched.txt");
  await mkdir(local, { recursive: true });
  for (const name of names) await addTool(local, name, marker);
  return { folder: hostPath(local), local, marker };
}

// A personal application menu under the test's own data home, with one entry, "Hello Tool", that
// runs the tool folder's hello-tool. Its folder is returned.
export async function makePersonalMenu(bridge: Bridge): Promise<string> {
  const { folder } = await makeToolFolder(bridge);
  const applications = path.join(bridge.root, "share", "applications");
  await mkdir(applications, { recursive: true });
  await writeFile(
    path.join(applications, "hello.desktop"),
    `[Desktop Entry]\nType=Application\nName=Hello Tool\nExec=${path.join(folder, "hello-tool")}\n`,
  );
  return applications;
}

// Adds one program named `name` to the tool folder `local`.
export async function addTool(local: string, name: string, marker: string): Promise<void> {
  if (ON_WINDOWS) {
    // The marker program writes launched.txt in the folder above its own.
    await copyFile(process.env.QUILL_LAUNCH_MARKER!, path.join(local, `${name}.exe`));
    return;
  }
  const script = path.join(local, name);
  await writeFile(script, `#!/bin/sh\necho ${name} >> '${marker}'\n`);
  await chmod(script, 0o755);
}

export async function screenshot(page: Page, name: string): Promise<void> {
  await mkdir(SCREENSHOT_DIR, { recursive: true });
  // Transitions are finished first, so a picture never catches a colour half-way.
  await page.screenshot({ path: path.join(SCREENSHOT_DIR, `${name}.png`), animations: "disabled" });
}
