import { describe, expect, it } from "vitest";

import { commandDetailLine, detailLine } from "./detail";

const encoded = (data: unknown) => `cmd://0f3c|${JSON.stringify(data)}`;

describe("command detail line", () => {
  it.each([
    ["first non-empty line, trimmed", encoded({ cmd: "\n   npm run build  \ncd x" }), "npm run build …"],
    ["administrator mark", encoded({ cmd: "\n  make \n", admin: true }), "⚡ make …"],
    ["blank script", encoded({ cmd: "  \n\n", admin: false }), "(command)"],
    ["blank script run as administrator", encoded({ cmd: "", admin: true }), "⚡ (command)"],
    ["no cmd member", encoded({ admin: false }), "(command)"],
    ["CRLF lines", encoded({ cmd: "\r\nREM x\r\n" }), "REM x …"],
    ["unreadable JSON", "cmd://0f3c|{not json", "(command)"],
    ["no id", `cmd://|${JSON.stringify({ cmd: "a" })}`, "(command)"],
    ["nothing after the bar", "cmd://0f3c|", "(command)"],
    ["another scheme", `app://0f3c|${JSON.stringify({ cmd: "a" })}`, "(command)"],
    ["a line break after the bar", `cmd://0f3c|{"cmd":"a"}\n`, "(command)"],
  ])("%s", (_, path, expected) => {
    expect(commandDetailLine(path)).toBe(expected);
  });

  it("shows the path for everything but commands", () => {
    expect(detailLine({ item_type: "app", exe_path: "/usr/bin/x" })).toBe("/usr/bin/x");
    expect(detailLine({ item_type: "command", exe_path: "/usr/bin/x" })).toBe("(command)");
  });
});
