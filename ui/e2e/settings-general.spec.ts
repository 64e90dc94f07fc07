import { expect, makeToolFolder, openWindow, screenshot, test, toolName, type Bridge } from "./bridge";

async function fileSettings(bridge: { settingsFile(): Promise<string> }) {
  return JSON.parse(await bridge.settingsFile()) as Record<string, unknown>;
}

// Ids of `count` catalogued programs in their names' order. A launcher page that is open (the
// program's always is) keeps a pinned list of real items as it is, where it drops unknown ids.
async function cataloguedIds(bridge: Bridge, count: number): Promise<string[]> {
  const names = Array.from({ length: count }, (_, i) => `pin-${String(i).padStart(2, "0")}`);
  const { folder } = await makeToolFolder(bridge, names);
  await bridge.call("add_folder", { path: folder });
  const apps = await bridge.call<{ id: string; name: string }[]>("get_apps", { query: null, limit: 100 });
  return names.map((name) => apps.find((app) => app.name === toolName(name))!.id);
}

test.describe("general settings", () => {
  test("edits reach the other pages at once and settings.json after the pause", async ({
    bridge,
    page,
    context,
  }) => {
    const launcher = await openWindow(await context.newPage(), bridge, "main");
    await openWindow(page, bridge, "settings");
    await expect(page.getByRole("heading", { name: "一般設定" })).toBeVisible();

    await page.getByRole("button", { name: "ダーク" }).click();
    await expect(page.locator("html")).toHaveClass(/dark/);
    // Relayed through "settings-changed" before any save.
    await expect(launcher.locator("html")).toHaveClass(/dark/);

    await page.getByRole("switch", { name: "起動時に自動実行" }).click();
    await page.getByRole("slider", { name: "検索結果の最大表示件数" }).fill("12");
    await expect(page.getByText("検索結果の最大表示件数: 12")).toBeVisible();
    const extensions = page.getByRole("textbox", { name: "登録可能なファイル拡張子" });
    await extensions.fill("txt,md");

    await expect
      .poll(() => fileSettings(bridge))
      .toMatchObject({
        theme: "dark",
        autostart: true,
        max_results: 12,
        file_extensions: "txt,md",
      });
    // The file keeps every member, including those this tab has no control for.
    expect(Object.keys(await fileSettings(bridge))).toEqual([
      "hotkey",
      "autostart",
      "theme",
      "max_results",
      "file_extensions",
      "registered_items",
      "pinned_items",
      "sections",
      "pinned_columns",
      "pinned_rows",
      "excluded_patterns",
      "debug_log",
    ]);
  });

  test("a slider dragged across values emits each value but saves once", async ({ bridge, page }) => {
    await openWindow(page, bridge, "settings");
    const sent = bridge.watch(page);
    const slider = page.getByRole("slider", { name: "検索結果の最大表示件数" });
    await slider.evaluate((input: HTMLInputElement) => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      for (const value of ["9", "10", "11"]) {
        setValue.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      }
    });
    await expect.poll(async () => (await fileSettings(bridge)).max_results).toBe(11);
    await page.waitForTimeout(500);
    const named = (kind: string, name: string) =>
      sent.filter((message) => message.kind === kind && message.name === name);
    expect(named("emit", "settings-changed")).toHaveLength(3);
    expect(named("invoke", "update_settings")).toHaveLength(1);
  });

  test("a save keeps the pinned items the launcher changed meanwhile", async ({ bridge, page }) => {
    const [pinned] = await cataloguedIds(bridge, 1);
    await openWindow(page, bridge, "settings");
    await expect(page.getByRole("heading", { name: "一般設定" })).toBeVisible();
    const settings = await bridge.call<{ pinned_columns: number; pinned_rows: number }>("get_settings");
    // Laid out at the grid's size already, as the launcher saves it.
    const slots = Array.from({ length: settings.pinned_columns * settings.pinned_rows }, (_, i) =>
      i === 0 ? pinned : "",
    );
    await bridge.call("update_settings", { settings: { ...settings, pinned_items: slots } });
    await page.getByRole("button", { name: "ライト" }).click();
    await expect.poll(async () => (await fileSettings(bridge)).theme).toBe("light");
    expect((await fileSettings(bridge)).pinned_items).toEqual(slots);
  });

  test("a save still pending when the tab is left is written", async ({ bridge, page }) => {
    await openWindow(page, bridge, "settings");
    await page.getByRole("slider", { name: "検索結果の最大表示件数" }).fill("15");
    await page.getByRole("tab", { name: "コマンド" }).click();
    await expect.poll(async () => (await fileSettings(bridge)).max_results).toBe(15);
  });

  test("the grid sliders re-lay the pinned items out and keep each item's row and column", async ({
    bridge,
    page,
  }) => {
    const ids = await cataloguedIds(bridge, 18);
    const settings = await bridge.call<Record<string, unknown>>("get_settings");
    await bridge.call("update_settings", { settings: { ...settings, pinned_items: ids } });
    await openWindow(page, bridge, "settings");

    await page.getByRole("slider", { name: "固定エリア 列数" }).fill("5");
    await expect
      .poll(async () => (await fileSettings(bridge)).pinned_items)
      .toEqual([
        ...[ids[0], ids[1], ids[2], ids[3], ids[4]],
        ...[ids[9], ids[10], ids[11], ids[12], ids[13]],
      ]);
    await page.getByRole("slider", { name: "固定エリア 行数" }).fill("3");
    await expect
      .poll(async () => fileSettings(bridge))
      .toMatchObject({
        pinned_columns: 5,
        pinned_rows: 3,
        pinned_items: [
          ...[ids[0], ids[1], ids[2], ids[3], ids[4]],
          ...[ids[9], ids[10], ids[11], ids[12], ids[13]],
          ...["", "", "", "", ""],
        ],
      });
  });

  test("sections are reordered and hidden", async ({ bridge, page }) => {
    await openWindow(page, bridge, "settings");
    const rows = page.getByTestId("section-row");
    await rows.nth(2).getByRole("button", { name: "上へ" }).click();
    await expect(rows.nth(1)).toContainText("固定");
    await expect(rows.nth(0).getByRole("button", { name: "上へ" })).toBeDisabled();
    await rows.nth(2).getByRole("switch").click();
    await expect
      .poll(async () => (await fileSettings(bridge)).sections)
      .toEqual([
        { id: "recent", visible: true },
        { id: "pinned", visible: true },
        { id: "frequent", visible: false },
      ]);
  });

  test("the hotkey recorder records combinations and double taps are chosen by key", async ({
    bridge,
    page,
  }) => {
    await openWindow(page, bridge, "settings");
    const sent = bridge.watch(page);
    const announced = () =>
      sent
        .filter(({ kind, name }) => kind === "emit" && name === "settings-changed")
        .map(({ args }) => (args as { hotkey: string }).hotkey);
    await page.getByRole("button", { name: "Alt × 2" }).click();
    await expect.poll(async () => (await fileSettings(bridge)).hotkey).toBe("Alt");

    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    const waiting = page.getByText("キーを押してください... (Escでキャンセル)");
    await expect(waiting).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(waiting).toBeHidden();
    await expect(page.getByRole("button", { name: "ダブルタップ" })).toHaveAttribute("aria-pressed", "true");

    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    await page.keyboard.press("Shift");
    await page.keyboard.press("a");
    await expect(waiting).toBeVisible();
    await page.keyboard.press("Control+Enter");
    await expect.poll(announced).toContain("Ctrl+Return");

    // The desktop registers the combination only where the bridge has an X display; elsewhere it is
    // refused, which the page says beside the control while the file keeps the trigger in force.
    const refusal = page.getByRole("alert");
    const saved = async () => (await fileSettings(bridge)).hotkey === "Ctrl+Return";
    await expect.poll(async () => (await saved()) || (await refusal.isVisible())).toBe(true);
    if (await saved()) {
      await expect(page.getByTestId("hotkey-combination")).toHaveText("Ctrl+Enter");
      await page.getByRole("button", { name: "ダブルタップ" }).click();
    } else {
      await expect(refusal).toContainText("Ctrl+Enter");
      expect((await fileSettings(bridge)).hotkey).toBe("Alt");
      await page.getByRole("button", { name: "Ctrl × 2" }).click();
      await expect(refusal).toBeHidden();
    }
    await expect(page.getByRole("button", { name: "Ctrl × 2" })).toHaveAttribute("aria-pressed", "true");
    await expect.poll(async () => (await fileSettings(bridge)).hotkey).toBe("Control");
  });

  test("the recorder ends without a key, by its button or a timeout, and warns of combinations the desktop keeps", async ({
    bridge,
    page,
  }) => {
    await page.clock.install();
    await openWindow(page, bridge, "settings");
    await expect(page.getByTestId("trigger-in-force")).toHaveText("有効なホットキー: Ctrl × 2");
    const recorder = page.getByTestId("hotkey-recorder");
    const doubleTap = page.getByRole("button", { name: "Ctrl × 2" });

    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    await expect(recorder).toContainText("残り 10 秒");
    await page.getByRole("button", { name: "キャンセル" }).click();
    await expect(recorder).toBeHidden();
    await expect(doubleTap).toHaveAttribute("aria-pressed", "true");

    // A press another program holds never arrives: the recorder gives up and says why that may be.
    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    await page.clock.fastForward(6_000);
    await expect(recorder).toContainText("残り 4 秒");
    await page.clock.fastForward(4_000);
    await expect(recorder).toBeHidden();
    await expect(page.getByTestId("recorder-timed-out")).toContainText("他のアプリが使っている組み合わせ");
    await expect(doubleTap).toHaveAttribute("aria-pressed", "true");
    expect((await fileSettings(bridge)).hotkey).toBe("Control");

    // Ctrl+Space switches the input method on many Japanese desktops: recorded, with a warning,
    // whether the desktop then registers it or (without an X display) refuses it.
    await page.getByRole("button", { name: "キー組み合わせ" }).click();
    await page.keyboard.press("Control+Space");
    await expect(recorder).toBeHidden();
    await expect(page.getByTestId("recorder-timed-out")).toBeHidden();
    await expect(page.getByTestId("trigger-kept-warning")).toContainText("IME");
    await expect
      .poll(
        async () =>
          (await fileSettings(bridge)).hotkey === "Ctrl+Space" || (await page.getByRole("alert").isVisible()),
      )
      .toBe(true);
    await expect(page.getByTestId("trigger-kept-warning")).toContainText("IME");
  });

  test("both windows say where an unreadable settings file was kept, until closed", async ({
    bridge,
    page,
    context,
  }) => {
    const launcher = await openWindow(await context.newPage(), bridge, "main");
    await openWindow(page, bridge, "settings");
    // A page is counted as open once it is connected, which can be before its views listen;
    // the notice is idempotent, so it is sent again until both windows show it.
    await expect(async () => {
      await bridge.emit("settings-file-kept", { copy: "/data/quillmere/settings.json.bad-1765843200" });
      for (const view of [page, launcher]) {
        await expect(view.getByRole("alert")).toContainText("「settings.json.bad-1765843200」", {
          timeout: 1000,
        });
      }
    }).toPass({ timeout: 15_000 });
    await screenshot(page, "settings-kept-copy-notice");
    await page.getByRole("button", { name: "閉じる" }).click();
    await expect(page.getByRole("alert")).toBeHidden();
  });
});
