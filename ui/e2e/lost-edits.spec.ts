import type { Page } from "@playwright/test";

import { expect, makeToolFolder, openWindow, screenshot, test, type Bridge } from "./bridge";

// Both windows as the program has them: the launcher and the settings window on one back end.

async function fileSettings(bridge: Bridge) {
  return JSON.parse(await bridge.settingsFile()) as Record<string, unknown> & { pinned_items: string[] };
}

async function filePins(bridge: Bridge) {
  return (await fileSettings(bridge)).pinned_items.filter((id) => id !== "");
}

async function pinFromResults(launcher: Page, query: string) {
  const field = launcher.getByPlaceholder("アプリを検索...");
  await field.fill(query);
  await launcher.getByTestId("result-row").first().click({ button: "right" });
  await launcher.getByRole("menuitem", { name: "固定エリアに追加" }).click();
  await field.fill("");
}

test.describe("no edit in either window is lost", () => {
  // Long walks through many steps, some with two windows: more than one check's time on a busy machine.
  test.describe.configure({ timeout: 90_000 });

  test("pins made in the launcher survive every later edit in the settings window", async ({
    bridge,
    page,
    context,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool", "world-tool"]);
    await bridge.call("add_folder", { path: folder });
    const launcher = await openWindow(await context.newPage(), bridge, "main");
    await openWindow(page, bridge, "settings");
    await expect(page.getByRole("heading", { name: "一般設定" })).toBeVisible();
    const pinnedTiles = launcher.getByTestId("pinned-area").getByTestId("grid-tile");

    await pinFromResults(launcher, "hello");
    await expect(pinnedTiles).toHaveCount(1);
    await expect.poll(() => filePins(bridge)).toHaveLength(1);

    // The settings window's announcement must not carry the pinned list it read when it opened.
    await page.getByRole("button", { name: "ダーク" }).click();
    await expect(launcher.locator("html")).toHaveClass(/dark/);
    await expect(pinnedTiles).toHaveCount(1);
    await expect.poll(async () => (await fileSettings(bridge)).theme).toBe("dark");
    expect(await filePins(bridge)).toHaveLength(1);

    // A second pin, then more edits: every save keeps both.
    await pinFromResults(launcher, "world");
    await expect(pinnedTiles).toHaveCount(2);
    await expect.poll(() => filePins(bridge)).toHaveLength(2);
    const pins = await filePins(bridge);
    await page.getByRole("switch", { name: "起動時に自動実行" }).click();
    await page.getByRole("button", { name: "ライト" }).click();
    await expect.poll(() => fileSettings(bridge)).toMatchObject({ autostart: true, theme: "light" });
    expect(await filePins(bridge)).toEqual(pins);
    await expect(pinnedTiles).toHaveCount(2);

    // The grid sliders re-lay out the list the launcher holds now, not the one the tab loaded.
    await page.getByRole("slider", { name: "固定エリア 列数" }).fill("5");
    await expect
      .poll(() => fileSettings(bridge))
      .toMatchObject({ pinned_columns: 5, pinned_items: [...pins, "", "", "", "", "", "", "", ""] });
    await expect(launcher.getByTestId("pinned-slot")).toHaveCount(10);
    await expect(pinnedTiles).toHaveCount(2);

    // An unpin in the launcher after the slider moved survives the next edit as well.
    await launcher.getByTestId("pinned-slot").nth(0).getByTestId("grid-tile").click({ button: "right" });
    await launcher.getByRole("menuitem", { name: "固定を解除" }).click();
    await expect.poll(() => filePins(bridge)).toEqual([pins[1]]);
    await page.getByRole("textbox", { name: "登録可能なファイル拡張子" }).fill("txt");
    await expect.poll(async () => (await fileSettings(bridge)).file_extensions).toBe("txt");
    expect(await filePins(bridge)).toEqual([pins[1]]);
    await expect(pinnedTiles).toHaveCount(1);
  });

  test("a trigger that cannot be registered is shown beside the control and loses no other edit", async ({
    bridge,
    page,
    context,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool"]);
    await bridge.call("add_folder", { path: folder });
    const launcher = await openWindow(await context.newPage(), bridge, "main");
    const launcherErrors: string[] = [];
    launcher.on("console", (message) => {
      if (message.type() === "error") launcherErrors.push(message.text());
    });
    await openWindow(page, bridge, "settings");

    // A key the desktop has no name for: the back end refuses the combination.
    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    await page.keyboard.press("Control+AudioVolumeMute");
    const refusal = page.getByRole("alert");
    await expect(refusal).toContainText("Ctrl+AudioVolumeMute");
    // The control shows the trigger still in force.
    await expect(page.getByRole("button", { name: "Ctrl × 2" })).toHaveAttribute("aria-pressed", "true");
    expect((await fileSettings(bridge)).hotkey).toBe("Control");
    await refusal.scrollIntoViewIfNeeded();
    await screenshot(page, "settings-hotkey-refused-light");

    // Later edits reach the file and the launcher.
    await page.getByRole("button", { name: "ダーク" }).click();
    await page.getByTestId("section-row").nth(1).getByRole("switch").click();
    await expect
      .poll(() => fileSettings(bridge))
      .toMatchObject({
        hotkey: "Control",
        theme: "dark",
        sections: [
          { id: "recent", visible: true },
          { id: "frequent", visible: false },
          { id: "pinned", visible: true },
        ],
      });
    await expect(launcher.locator("html")).toHaveClass(/dark/);
    await expect(refusal).toBeVisible();
    await refusal.scrollIntoViewIfNeeded();
    await screenshot(page, "settings-hotkey-refused-dark");

    // The launcher's own saves carry the trigger in force, so they work too.
    await pinFromResults(launcher, "hello");
    await expect.poll(() => filePins(bridge)).toHaveLength(1);
    expect(launcherErrors.filter((text) => text.includes("Failed to save pinned items"))).toEqual([]);

    // Picking another trigger ends the message.
    await page.getByRole("button", { name: "Alt × 2" }).click();
    await expect(refusal).toBeHidden();
    await expect.poll(async () => (await fileSettings(bridge)).hotkey).toBe("Alt");
    expect((await fileSettings(bridge)).theme).toBe("dark");
  });
});
