import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { RECORD_TIMEOUT_MS, TriggerRecorder } from "./TriggerRecorder";

describe("TriggerRecorder", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("counts down and ends the recording when no key comes", () => {
    const onTimeout = vi.fn();
    render(<TriggerRecorder onCancel={() => {}} onTimeout={onTimeout} />);
    expect(screen.getByTestId("hotkey-recorder")).toHaveTextContent("残り 10 秒");
    act(() => vi.advanceTimersByTime(3_000));
    expect(screen.getByTestId("hotkey-recorder")).toHaveTextContent("残り 7 秒");
    act(() => vi.advanceTimersByTime(RECORD_TIMEOUT_MS - 3_001));
    expect(onTimeout).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onTimeout).toHaveBeenCalledTimes(1);
  });

  it("ends on its button, and a recording ended early never times out", () => {
    const onCancel = vi.fn();
    const onTimeout = vi.fn();
    const { unmount } = render(<TriggerRecorder onCancel={onCancel} onTimeout={onTimeout} />);
    fireEvent.click(screen.getByRole("button", { name: "キャンセル" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    unmount();
    act(() => vi.advanceTimersByTime(RECORD_TIMEOUT_MS * 2));
    expect(onTimeout).not.toHaveBeenCalled();
  });
});
