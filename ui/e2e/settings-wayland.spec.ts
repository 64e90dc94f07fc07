import { expect, ON_WINDOWS, openWindow, screenshot, test } from "./bridge";

// The back end tells a Wayland session by its environment, so the bridge started for these tests
// gets a WAYLAND_DISPLAY (nothing connects to it: the bridge has no window of its own).
test.describe("trigger settings on a Wayland session", () => {
  test.skip(ON_WINDOWS, "the Windows back end has no Wayland session to tell");
  let before: string | undefined;
  test.beforeEach(() => {
    before = process.env.WAYLAND_DISPLAY;
    process.env.WAYLAND_DISPLAY = "wayland-quill-test";
  });
  test.afterEach(() => {
    if (before === undefined) delete process.env.WAYLAND_DISPLAY;
    else process.env.WAYLAND_DISPLAY = before;
  });

  test("the trigger section says a double tap cannot work and shows the command to bind", async ({
    bridge,
    page,
  }) => {
    const session = await bridge.call<{ kind: string; toggle_command: string }>("get_session");
    expect(session.kind).toBe("wayland");
    expect(session.toggle_command).toMatch(/^\/\S+ --toggle$/);

    await openWindow(page, bridge, "settings");
    const note = page.getByTestId("wayland-trigger-note");
    await expect(note).toContainText("ダブルタップは使えません");
    await expect(note.locator("code")).toHaveText(session.toggle_command);
    await note.scrollIntoViewIfNeeded();
    await screenshot(page, "settings-trigger-wayland");
  });
});

test("on an X11 session (or Windows) the trigger section has no Wayland note", async ({ bridge, page }) => {
  expect((await bridge.call<{ kind: string }>("get_session")).kind).toBe(ON_WINDOWS ? "windows" : "x11");
  await openWindow(page, bridge, "settings");
  await expect(page.getByRole("heading", { name: "一般設定" })).toBeVisible();
  await expect(page.getByText("ホットキー", { exact: true })).toBeVisible();
  await expect(page.getByTestId("wayland-trigger-note")).toHaveCount(0);
});
