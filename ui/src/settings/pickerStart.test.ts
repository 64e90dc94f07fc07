import { describe, expect, it } from "vitest";

import { pickerStartFolder } from "./pickerStart";

describe("folder picker start", () => {
  it.each([
    // last picked, data folder, start (undefined: the host's home folder)
    [null, "/opt/quillmere", undefined],
    ["/home/u/bin", "/opt/quillmere", "/home/u/bin"],
    ["/opt/quillmere", "/opt/quillmere", undefined],
    ["/opt/quillmere/", "/opt/quillmere", undefined],
    ["/opt/quillmere/icons", "/opt/quillmere/", undefined],
    ["/opt/quillmere-tools", "/opt/quillmere", "/opt/quillmere-tools"],
    ["/home/u/bin", null, "/home/u/bin"],
    ["C:\\Apps\\Quillmere\\icons", "c:/apps/quillmere", undefined],
    ["/", "/", undefined],
    ["/home/u", "/", undefined],
  ])("last %j, data folder %j → %j", (last, data, start) => {
    expect(pickerStartFolder(last, data)).toBe(start);
  });
});
