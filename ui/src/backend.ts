// The only module that talks to the host. Everything else calls these functions and never learns
// which host serves the page.
//
// Three transports, chosen once at start:
// - native: the desktop program's web view. Calls go through the script-message handler
//   `window.webkit.messageHandlers.quill`, whose promise resolves with the reply's JSON text or
//   rejects with the error text. The program pushes messages by calling `window.__quillHost.dispatch`.
// - webview2: the Windows program's web view. Messages go both ways through `window.chrome.webview`
//   (postMessage, and its 'message' events); a call carries a number that its reply
//   {kind: "reply", id, text | error} names. Dropped files are handed to the program with the drop
//   message, since only the program can read their full paths; it answers with the drag message.
// - bridge: the test bridge over loopback HTTP (same origin as the page). The window label and the
//   run's token come from the page address (`?label=main&token=...`); pushed messages arrive as
//   server-sent events.
//
// Pushed messages are the same for both:
//   {kind: "event", event, payload}        an event, to every page
//   {kind: "drag", type, paths}             a file drag over this page's window
//   {kind: "window-destroyed", label}       a window went away
//   {kind: "focus"}                         this page's window was asked to take the focus

import type { CommandCall } from "./commands";

export type Unlisten = () => void;

export type DragType = "enter" | "over" | "drop" | "leave";
export interface DragNotice {
  type: DragType;
  paths: string[];
}

export interface WindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  resizable: boolean;
  center: boolean;
  decorations: boolean;
  alwaysOnTop: boolean;
}

export interface FolderPickerOptions {
  title: string;
  defaultPath?: string;
}

type HostMessage =
  | { kind: "event"; event: string; payload: unknown }
  | { kind: "drag"; type: DragType; paths: string[] }
  | { kind: "window-destroyed"; label: string }
  | { kind: "focus" };

type WindowOp = "label" | "hide" | "start-drag" | "find" | "focus" | "create" | "pick-folder";

interface Transport {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  emit(event: string, payload: unknown): Promise<void>;
  window(op: WindowOp, args?: unknown): Promise<unknown>;
  openPage?(options: WindowOptions): void;
}

interface NativeHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface WebView2Channel {
  postMessage(message: unknown): void;
  postMessageWithAdditionalObjects?(message: unknown, objects: ArrayLike<unknown>): void;
  addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
}

type ReplyMessage = { kind: "reply"; id: number; text?: string; error?: string };

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quill?: NativeHandler } };
    chrome?: { webview?: WebView2Channel };
    __quillHost?: { dispatch(message: HostMessage): void };
  }
}

// Rejections carry the back end's error text as a plain string, whatever the transport wrapped it in.
function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function parseReply(text: unknown): unknown {
  return typeof text === "string" ? JSON.parse(text) : text;
}

function nativeTransport(handler: NativeHandler): Transport {
  const post = async (message: Record<string, unknown>) => {
    try {
      return parseReply(await handler.postMessage(message));
    } catch (error) {
      throw errorText(error);
    }
  };
  return {
    invoke: (command, args) => post({ kind: "invoke", command, args: JSON.stringify(args) }),
    emit: async (event, payload) => {
      await post({ kind: "emit", event, payload: JSON.stringify(payload ?? null) });
    },
    window: (op, args) => post({ kind: "window", op, args: JSON.stringify(args ?? null) }),
  };
}

function webView2Transport(channel: WebView2Channel, dispatch: (message: HostMessage) => void): Transport {
  let nextCall = 1;
  const waiting = new Map<number, { resolve: (value: unknown) => void; reject: (error: string) => void }>();
  channel.addEventListener("message", (event) => {
    const message = event.data as HostMessage | ReplyMessage;
    if (message.kind !== "reply") {
      dispatch(message);
      return;
    }
    const call = waiting.get(message.id);
    if (!call) return;
    waiting.delete(message.id);
    if (typeof message.error === "string") call.reject(message.error);
    else {
      try {
        call.resolve(parseReply(message.text));
      } catch (error) {
        call.reject(errorText(error));
      }
    }
  });
  const post = (message: Record<string, unknown>) =>
    new Promise<unknown>((resolve, reject) => {
      const id = nextCall++;
      waiting.set(id, { resolve, reject });
      channel.postMessage({ ...message, id });
    });
  watchFileDrags(channel, dispatch);
  return {
    invoke: (command, args) => post({ kind: "invoke", command, args: JSON.stringify(args) }),
    emit: async (event, payload) => {
      await post({ kind: "emit", event, payload: JSON.stringify(payload ?? null) });
    },
    window: (op, args) => post({ kind: "window", op, args: JSON.stringify(args ?? null) }),
  };
}

// Anything dragged over the page is reported as the other hosts report it; on the drop the files
// go to the program, which answers with their paths. A drop without files (an address from a
// browser, a piece of text) is a drop of nothing, which the page answers, rather than the web
// view's own handling of it.
function watchFileDrags(channel: WebView2Channel, dispatch: (message: HostMessage) => void): void {
  const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") ?? false;
  let depth = 0;
  window.addEventListener("dragenter", (event) => {
    event.preventDefault();
    if (depth++ === 0) dispatch({ kind: "drag", type: "enter", paths: [] });
  });
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    dispatch({ kind: "drag", type: "over", paths: [] });
  });
  window.addEventListener("dragleave", () => {
    if (depth === 0) return;
    if (--depth === 0) dispatch({ kind: "drag", type: "leave", paths: [] });
  });
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    depth = 0;
    const files = carriesFiles(event) ? event.dataTransfer?.files : undefined;
    if (files && files.length > 0 && channel.postMessageWithAdditionalObjects)
      channel.postMessageWithAdditionalObjects({ kind: "drop-files" }, files);
    else dispatch({ kind: "drag", type: "drop", paths: [] });
  });
}

function bridgeTransport(label: string, token: string, dispatch: (message: HostMessage) => void): Transport {
  const post = async (path: string, body: unknown) => {
    let response: Response;
    try {
      response = await fetch(path, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Quill-Token": token },
        body: JSON.stringify(body ?? null),
      });
    } catch (error) {
      throw errorText(error);
    }
    const text = await response.text();
    if (!response.ok) throw text;
    return text === "" ? null : JSON.parse(text);
  };
  const query = `label=${encodeURIComponent(label)}&token=${encodeURIComponent(token)}`;
  const events = new EventSource(`/events?${query}`);
  events.onmessage = (message) => dispatch(JSON.parse(message.data) as HostMessage);
  return {
    invoke: (command, args) => post(`/invoke/${command}`, args),
    emit: async (event, payload) => {
      await post(`/emit/${event}`, payload);
    },
    window: (op, args) => post(`/window/${op}?label=${encodeURIComponent(label)}`, args),
    // A browser cannot be told to make a window; the page opens the second page itself.
    openPage: (options) => {
      const url = new URL(options.url, location.href);
      url.searchParams.set("label", options.label);
      url.searchParams.set("token", token);
      window.open(url.toString(), options.label, `popup,width=${options.width},height=${options.height}`);
    },
  };
}

const eventListeners = new Map<string, Set<(payload: unknown) => void>>();
// Events that came while nothing listened for them: the views register their listeners a moment
// after the page has loaded (a "navigate" of a start that was asked to open the settings comes
// then), and again between two renders. The latest of each name goes to the next listener.
const unheardEvents = new Map<string, unknown>();
const dragListeners = new Set<(notice: DragNotice) => void>();
const destroyedListeners = new Map<string, Set<() => void>>();
let transport: Transport | null = null;
let ownLabel: Promise<string> | null = null;

function dispatch(message: HostMessage): void {
  switch (message.kind) {
    case "event": {
      const listeners = [...(eventListeners.get(message.event) ?? [])];
      if (listeners.length === 0) unheardEvents.set(message.event, message.payload);
      for (const listener of listeners) listener(message.payload);
      break;
    }
    case "drag":
      for (const listener of [...dragListeners]) listener({ type: message.type, paths: message.paths ?? [] });
      break;
    case "window-destroyed": {
      const once = destroyedListeners.get(message.label);
      destroyedListeners.delete(message.label);
      for (const listener of once ?? []) listener();
      break;
    }
    case "focus":
      window.focus();
      break;
  }
}

function host(): Transport {
  if (transport) return transport;
  window.__quillHost = { dispatch };
  const native = window.webkit?.messageHandlers?.quill;
  const webView2 = window.chrome?.webview;
  if (native) {
    transport = nativeTransport(native);
    ownLabel = transport.window("label").then((label) => String(label));
  } else if (webView2) {
    transport = webView2Transport(webView2, dispatch);
    ownLabel = transport.window("label").then((label) => String(label));
  } else {
    const params = new URLSearchParams(location.search);
    const label = params.get("label") ?? "main";
    transport = bridgeTransport(label, params.get("token") ?? "", dispatch);
    ownLabel = Promise.resolve(label);
  }
  return transport;
}

// Inside the programs the host may push an event as soon as the page has loaded, before any view
// has called: the transport is there from the start, so such an event waits in unheardEvents.
if (window.webkit?.messageHandlers?.quill || window.chrome?.webview) host();

// Calls one of the commands the page declares (commands.ts), with exactly its arguments.
export function invoke<T = unknown>(...[command, args = {}]: CommandCall): Promise<T> {
  return host().invoke(command, args) as Promise<T>;
}

export function listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten {
  host();
  const set = eventListeners.get(event) ?? new Set();
  const wrapped = (payload: unknown) => handler(payload as T);
  set.add(wrapped);
  eventListeners.set(event, set);
  if (unheardEvents.has(event)) {
    const payload = unheardEvents.get(event);
    unheardEvents.delete(event);
    // After the caller has registered the rest of its listeners, unless it has let go of this one.
    queueMicrotask(() => {
      if (set.has(wrapped)) wrapped(payload);
    });
  }
  return () => set.delete(wrapped);
}

export function emit(event: string, payload: unknown): Promise<void> {
  return host().emit(event, payload);
}

export function windowLabel(): Promise<string> {
  host();
  return ownLabel!;
}

export async function hideWindow(): Promise<void> {
  await host().window("hide");
}

// Gives the window the focus when it exists; false when there is no such window.
export async function focusWindow(label: string): Promise<boolean> {
  const found = Boolean(await host().window("find", { label }));
  if (found) await host().window("focus", { label });
  return found;
}

export async function createWindow(options: WindowOptions, onDestroyed: () => void): Promise<void> {
  const t = host();
  const set = destroyedListeners.get(options.label) ?? new Set();
  set.add(onDestroyed);
  destroyedListeners.set(options.label, set);
  await t.window("create", options);
  t.openPage?.(options);
}

export function onDragDrop(handler: (notice: DragNotice) => void): Unlisten {
  host();
  dragListeners.add(handler);
  return () => dragListeners.delete(handler);
}

// The chosen directory, or null when the user cancelled.
export async function pickFolder(options: FolderPickerOptions): Promise<string | null> {
  const chosen = await host().window("pick-folder", { directory: true, multiple: false, ...options });
  return typeof chosen === "string" ? chosen : null;
}

// Pressing the primary button on the region itself (not on anything inside it) moves the window.
export function dragRegionMouseDown(event: {
  button: number;
  target: EventTarget;
  currentTarget: EventTarget;
}) {
  if (event.button !== 0 || event.target !== event.currentTarget) return;
  host()
    .window("start-drag")
    .catch((error) => console.error(error));
}

export { errorText };
