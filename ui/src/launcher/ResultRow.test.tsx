import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import type { AppRecord } from "../types";
import { ResultRow } from "./ResultRow";

const app: AppRecord = {
  id: "a1",
  name: "Editor",
  exe_path: "/opt/editor",
  folder_id: "f",
  icon_cache_path: null,
  tags: ["one", "two", "three", "four", "five"],
  launch_count: 12,
  last_launched: 5,
  is_excluded: false,
  is_renamed: false,
  created_at: 1,
  item_type: "app",
  icon_base64: null,
};

function renderRow(pinnedIds: string[], maxPinned = 18) {
  const actions = { onLaunch: vi.fn(), onExclude: vi.fn(), onSetTags: vi.fn(), onPin: vi.fn() };
  render(
    <ResultRow
      app={app}
      isSelected={false}
      pinnedIds={pinnedIds}
      maxPinned={maxPinned}
      onMouseEnter={() => {}}
      {...actions}
    />,
  );
  return actions;
}

describe("ResultRow", () => {
  it("shows three tag pills and the count; the tag editor hides both and saves trimmed pieces", async () => {
    const user = userEvent.setup();
    const actions = renderRow([]);
    expect(screen.getAllByTestId("tag-pill")).toHaveLength(3);
    expect(screen.getByText("12回")).toBeInTheDocument();

    fireEvent.contextMenu(screen.getByTestId("result-row"), { clientX: 5, clientY: 5 });
    await user.click(screen.getByRole("menuitem", { name: "タグ編集" }));
    expect(screen.queryAllByTestId("tag-pill")).toHaveLength(0);
    expect(screen.queryByText("12回")).not.toBeInTheDocument();

    const field = screen.getByPlaceholderText("タグをカンマ区切りで入力");
    expect(field).toHaveFocus();
    expect(field).toHaveValue("one, two, three, four, five");
    await user.clear(field);
    await user.type(field, " a , , b {Enter}");
    expect(actions.onSetTags).toHaveBeenCalledWith(app, ["a", "b"]);
    // Clicks while editing never launched the row.
    expect(actions.onLaunch).not.toHaveBeenCalled();
  });

  it.each([
    ["free", [""], 18, "固定エリアに追加", false],
    ["pinned already", ["a1"], 18, "固定済み", true],
    ["full", Array.from({ length: 18 }, (_, i) => `x${i}`), 18, "固定エリア満杯", true],
  ])("pin entry when %s", (_, pinnedIds, maxPinned, text, disabled) => {
    const actions = renderRow(pinnedIds, maxPinned);
    fireEvent.contextMenu(screen.getByTestId("result-row"), { clientX: 5, clientY: 5 });
    const entry = screen.getByRole("menuitem", { name: text });
    if (disabled) expect(entry).toBeDisabled();
    else {
      fireEvent.click(entry);
      expect(actions.onPin).toHaveBeenCalledWith("a1");
      expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    }
  });

  it("offers running as administrator only with Ctrl held", () => {
    renderRow([]);
    const row = screen.getByTestId("result-row");
    fireEvent.contextMenu(row, { clientX: 5, clientY: 5 });
    expect(screen.queryByRole("menuitem", { name: /管理者として実行/ })).not.toBeInTheDocument();
    fireEvent.click(document.body);
    fireEvent.contextMenu(row, { clientX: 5, clientY: 5, ctrlKey: true });
    expect(screen.getByRole("menuitem", { name: /管理者として実行/ })).toBeInTheDocument();
  });
});
