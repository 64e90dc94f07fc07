import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import type { SessionInfo } from "../session";
import { WaylandTriggerNote } from "./WaylandTriggerNote";

describe("WaylandTriggerNote", () => {
  it.each<[SessionInfo["kind"], boolean]>([
    ["wayland", true],
    ["x11", false],
    ["windows", false],
  ])("on a %s session the note is shown: %s", (kind, shown) => {
    const toggleCommand = "'/home/u/My Apps/quillmere' --toggle";
    render(<WaylandTriggerNote session={{ kind, toggleCommand }} />);
    const note = screen.queryByRole("note");
    if (!shown) {
      expect(note).toBeNull();
      return;
    }
    expect(note).toHaveTextContent("ダブルタップは使えません");
    // The command is shown whole, as the desktop's shortcut settings must take it.
    expect(screen.getByText(toggleCommand).tagName).toBe("CODE");
  });
});
