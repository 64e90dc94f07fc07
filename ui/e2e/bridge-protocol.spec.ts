// The bridge reads bytes from any local process: it must refuse what a browser never sends.

import { connect } from "node:net";

import { expect, LAUNCHER_SIZE, test, THROUGH_EXE, type Bridge } from "./bridge";

// The program serves its page through the web view's resource handler and talks over web messages
// (the program's own tests in ui/e2e-exe): there is no HTTP server of its own to refuse requests or to record
// the back end's window calls.
test.skip(THROUGH_EXE, "the test bridge's own HTTP server and call record: the program has neither");

function rawRequest(bridge: Bridge, bytes: string): Promise<string> {
  const { hostname, port } = new URL(bridge.origin);
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), hostname, () => socket.end(bytes));
    let answer = "";
    socket.on("data", (chunk) => (answer += chunk.toString()));
    socket.on("end", () => resolve(answer));
    socket.on("error", reject);
  });
}

const statusOf = (answer: string) => Number(answer.split(" ")[1]);

test("malformed, oversized and unauthorised requests are refused", async ({ bridge }) => {
  const token = `X-Quill-Token: ${bridge.token}\r\n`;
  const cases: [string, string, number][] = [
    ["no token", "POST /invoke/get_settings HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 403],
    [
      "wrong token",
      "POST /invoke/get_settings HTTP/1.1\r\nX-Quill-Token: 00\r\nContent-Length: 2\r\n\r\n{}",
      403,
    ],
    [
      "chunked body",
      `POST /invoke/get_settings HTTP/1.1\r\n${token}Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n`,
      501,
    ],
    [
      "two lengths",
      `POST /invoke/get_settings HTTP/1.1\r\n${token}Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}`,
      400,
    ],
    ["huge body", `POST /invoke/get_settings HTTP/1.1\r\n${token}Content-Length: 99999999\r\n\r\n`, 413],
    ["huge head", `GET / HTTP/1.1\r\nX-Fill: ${"a".repeat(20000)}\r\n\r\n`, 431],
    ["folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400],
    ["absolute target", "GET http://127.0.0.1/ HTTP/1.1\r\n\r\n", 400],
    ["old version", "GET / HTTP/0.9\r\n\r\n", 505],
    ["climbing path", "GET /assets/../../etc/passwd HTTP/1.1\r\n\r\n", 404],
    ["encoded climb", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n", 404],
    ["unknown command", `POST /invoke/no_such_command HTTP/1.1\r\n${token}Content-Length: 2\r\n\r\n{}`, 404],
    ["not an object", `POST /invoke/get_settings HTTP/1.1\r\n${token}Content-Length: 1\r\n\r\n[`, 500],
    ["events without token", "GET /events?label=main HTTP/1.1\r\n\r\n", 403],
  ];
  for (const [name, request, status] of cases) {
    expect(statusOf(await rawRequest(bridge, request)), name).toBe(status);
  }
});

test("the page is served under the content policy", async ({ bridge }) => {
  const response = await fetch(`${bridge.origin}/`);
  expect(response.status).toBe(200);
  expect(response.headers.get("content-security-policy")).toBe(
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'",
  );
  const html = await response.text();
  expect(html).toContain('<html lang="ja">');
  expect(html).not.toMatch(/<script(?![^>]*\bsrc=)[^>]*>/);
  const script = html.match(/src="([^"]+\.js)"/)![1];
  const js = await fetch(`${bridge.origin}${script}`);
  expect(js.headers.get("content-type")).toBe("text/javascript; charset=utf-8");
  // The build's embedded copy is kept compressed; a folder given with QUILL_PAGE_DIR is served as is.
  expect(js.headers.get("content-encoding")).toBe(process.env.QUILL_PAGE_DIR ? null : "gzip");
  expect((await js.text()).length).toBeGreaterThan(1000);
});

test("the bridge starts as the launcher does: the window sized by the settings, its backdrop applied", async ({
  bridge,
}) => {
  // The back end's own calls to the launcher window, recorded before the first page opens.
  const calls = await bridge.calls();
  expect(calls).toContainEqual({ op: "resize-main", label: "main", args: LAUNCHER_SIZE });
  expect(calls.filter((call) => call.op === "mica")).toHaveLength(1);
});
