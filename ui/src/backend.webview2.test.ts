import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The Windows program's side of `window.chrome.webview` as its documentation describes it: what the
// page posts arrives at the host as a structured copy; what the host posts arrives as the data of a
// 'message' event. The host here answers by hand, so each test decides the order of replies.
class HostEnd {
  received: Array<Record<string, unknown>> = [];
  withObjects: Array<{ message: unknown; objects: ArrayLike<unknown> }> = [];
  private listeners: Array<(event: { data: unknown }) => void> = [];

  channel = {
    postMessage: (message: unknown) => {
      this.received.push(structuredClone(message) as Record<string, unknown>);
    },
    postMessageWithAdditionalObjects: (message: unknown, objects: ArrayLike<unknown>) => {
      this.withObjects.push({ message: structuredClone(message), objects });
    },
    addEventListener: (_type: "message", listener: (event: { data: unknown }) => void) => {
      this.listeners.push(listener);
    },
  };

  send(data: unknown) {
    for (const listener of this.listeners) listener({ data: structuredClone(data) });
  }
}

let hostEnd: HostEnd;

async function loadBackend() {
  vi.resetModules();
  return import("./backend");
}

beforeEach(() => {
  hostEnd = new HostEnd();
  window.chrome = { webview: hostEnd.channel };
});

afterEach(() => {
  delete window.chrome;
});

describe("the WebView2 transport", () => {
  it("matches each reply to its call by number, whatever order the replies come in", async () => {
    const backend = await loadBackend();
    // @ts-expect-error not a command of the page: the transport carries any name as given
    const first = backend.invoke("search", { query: "a" });
    // @ts-expect-error as above
    const second = backend.invoke("search", { query: "b" });
    const [callA, callB] = hostEnd.received.filter((message) => message.kind === "invoke");
    expect(callA).toMatchObject({ command: "search", args: JSON.stringify({ query: "a" }) });
    expect(callA.id).not.toEqual(callB.id);

    hostEnd.send({ kind: "reply", id: callB.id, text: '["from b"]' });
    hostEnd.send({ kind: "reply", id: callA.id, text: '{"from":"a"}' });
    await expect(first).resolves.toEqual({ from: "a" });
    await expect(second).resolves.toEqual(["from b"]);
  });

  it("rejects a call with the program's error text, and ignores replies to calls it never made", async () => {
    const backend = await loadBackend();
    // @ts-expect-error not a command of the page: the transport carries any name as given
    const call = backend.invoke("delete_item", { id: 7 });
    const sent = hostEnd.received.find((message) => message.kind === "invoke")!;
    hostEnd.send({ kind: "reply", id: 9999, text: "null" });
    hostEnd.send({ kind: "reply", id: sent.id, error: "no item with id 7" });
    await expect(call).rejects.toBe("no item with id 7");
  });

  it("keeps the latest event that came before anything listened, for the first listener", async () => {
    const backend = await loadBackend();
    hostEnd.send({ kind: "event", event: "navigate", payload: "home" });
    hostEnd.send({ kind: "event", event: "navigate", payload: "settings" });
    const heard: unknown[] = [];
    backend.listen("navigate", (payload) => heard.push(payload));
    const late: unknown[] = [];
    backend.listen("navigate", (payload) => late.push(payload));
    await Promise.resolve();
    expect(heard).toEqual(["settings"]);
    expect(late).toEqual([]);
    // Heard once: a listener that comes later gets nothing old.
    hostEnd.send({ kind: "event", event: "navigate", payload: "home" });
    expect(heard).toEqual(["settings", "home"]);
    expect(late).toEqual(["home"]);
  });

  it("hands pushed events to their listeners and asks the program for the window's label", async () => {
    const backend = await loadBackend();
    const heard: unknown[] = [];
    backend.listen("settings-changed", (payload) => heard.push(payload));
    hostEnd.send({ kind: "event", event: "settings-changed", payload: { theme: "dark" } });
    expect(heard).toEqual([{ theme: "dark" }]);

    const label = backend.windowLabel();
    const asked = hostEnd.received.find((message) => message.kind === "window" && message.op === "label")!;
    hostEnd.send({ kind: "reply", id: asked.id, text: '"settings"' });
    await expect(label).resolves.toBe("settings");
  });

  it("gives dropped files to the program and reports the drag the program answers", async () => {
    const backend = await loadBackend();
    const notices: unknown[] = [];
    backend.onDragDrop((notice) => notices.push(notice));
    const files = [new File(["x"], "notes.txt")];
    const drop = new Event("drop", { cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"], files } });
    window.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
    expect(hostEnd.withObjects).toHaveLength(1);
    expect(hostEnd.withObjects[0].message).toEqual({ kind: "drop-files" });
    expect(hostEnd.withObjects[0].objects).toBe(files);

    hostEnd.send({ kind: "drag", type: "drop", paths: ["C:\\Users\\me\\notes.txt"] });
    expect(notices).toEqual([{ type: "drop", paths: ["C:\\Users\\me\\notes.txt"] }]);
  });

  it("answers a drop without files itself, as a drop of nothing, and keeps the web view from opening it", async () => {
    const backend = await loadBackend();
    const notices: unknown[] = [];
    backend.onDragDrop((notice) => notices.push(notice));
    const address = { types: ["text/uri-list"], files: [] };
    for (const type of ["dragenter", "dragover", "drop"]) {
      const event = new Event(type, { cancelable: true });
      Object.defineProperty(event, "dataTransfer", { value: address });
      window.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
    }
    expect(hostEnd.withObjects).toHaveLength(0);
    expect(notices).toEqual([
      { type: "enter", paths: [] },
      { type: "over", paths: [] },
      { type: "drop", paths: [] },
    ]);
  });
});
