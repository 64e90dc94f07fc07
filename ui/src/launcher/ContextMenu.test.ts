import { describe, expect, it } from "vitest";

import { clampMenu } from "./ContextMenu";

describe("menu placement", () => {
  // [pointer, menu size, window size, where the menu opens]
  it.each([
    ["fits", [10, 10], [120, 100], [600, 460], [10, 10]],
    ["opens left and above near the bottom-right corner", [590, 440], [120, 100], [600, 460], [470, 340]],
    ["never past the left or top edge", [100, 90], [200, 500], [250, 400], [0, 0]],
  ])("%s", (_, [x, y], [width, height], [windowWidth, windowHeight], [left, top]) => {
    expect(clampMenu({ x, y }, width, height, windowWidth, windowHeight)).toEqual({ x: left, y: top });
  });
});
