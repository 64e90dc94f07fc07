import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import type { Desktop } from "../desktop";
import { WaylandTriggerNote } from "./WaylandTriggerNote";

describe("WaylandTriggerNote", () => {
  it.each<[Desktop["session"], boolean]>([
    ["wayland", true],
    ["x11", false],
    ["windows", false],
  ])("on a %s session the note is shown: %s", (session, shown) => {
    const toggleCommand = "'/home/u/My Apps/quillmere' --toggle";
    render(<WaylandTriggerNote desktop={{ session, toggleCommand }} />);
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
