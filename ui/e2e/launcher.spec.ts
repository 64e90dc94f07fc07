import { readFile, rm } from "node:fs/promises";
import path from "node:path";

import type { Page } from "@playwright/test";

import {
  expect,
  makePersonalMenu,
  makeToolFolder,
  ON_WINDOWS,
  openWindow,
  test,
  toolName,
  type Bridge,
} from "./bridge";

const searchField = (page: Page) => page.getByPlaceholder("アプリを検索...");
// The page connects before the view has registered its drag listener; a real drag keeps sending
// "over" while the pointer moves, and so does this one until the overlay shows.
async function dragOverLauncher(bridge: Bridge, page: Page) {
  await bridge.drag("main", "enter", []);
  await expect
    .poll(async () => {
      if (await page.getByText("ドロップして登録").isVisible()) return true;
      await bridge.drag("main", "over", []);
      return false;
    })
    .toBe(true);
}

const hides = async (bridge: Bridge) => (await bridge.calls()).filter((call) => call.op === "hide").length;

test.describe("launcher keys and windows", () => {
  test("history browsing and Escape's three steps", async ({ bridge, page }) => {
    await page.addInitScript(() =>
      localStorage.setItem("tarnwick-search-history", JSON.stringify(["newest", "older"])),
    );
    await openWindow(page, bridge, "main");
    const field = searchField(page);
    await expect(field).toBeFocused();
    await field.fill("typed");

    await field.press("Control+ArrowUp");
    await expect(field).toHaveValue("newest");
    await field.press("Control+ArrowUp");
    await expect(field).toHaveValue("older");
    await field.press("Control+ArrowUp");
    await expect(field).toHaveValue("older");
    await field.press("Control+ArrowDown");
    await expect(field).toHaveValue("newest");

    await field.press("Escape");
    await expect(field).toHaveValue("typed");
    await field.press("Escape");
    await expect(field).toHaveValue("");
    expect(await hides(bridge)).toBe(0);
    await field.press("Escape");
    await expect.poll(() => bridge.calls()).toContainEqual({ op: "hide", label: "main" });
  });

  test("keys the input method is composing with never act; its text still searches", async ({
    bridge,
    page,
  }) => {
    await openWindow(page, bridge, "main");
    const field = searchField(page);
    for (const init of [
      { key: "Escape", isComposing: true },
      { key: "Enter", isComposing: true },
    ]) {
      await field.dispatchEvent("keydown", init);
    }
    await field.evaluate((element) => {
      const press = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
      Object.defineProperty(press, "keyCode", { value: 229 });
      element.dispatchEvent(press);
    });
    await page.waitForTimeout(200);
    expect(await hides(bridge)).toBe(0);

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.imeSetComposition", { text: "あぷり", selectionStart: 3, selectionEnd: 3 });
    await expect(field).toHaveValue("あぷり");
    // The composing text already counts as the query: the home grid gives way to the results.
    await expect(page.getByText("フォルダを追加してアプリを登録してください")).toBeHidden();
    await cdp.send("Input.insertText", { text: "アプリ" });
    await expect(field).toHaveValue("アプリ");
    await field.press("Escape");
    await expect(field).toHaveValue("");
    expect(await hides(bridge)).toBe(0);
  });

  test("the settings window opens once from the keys, the gear and the tray", async ({ bridge, page }) => {
    await openWindow(page, bridge, "main");
    await expect(page.getByText("フォルダを追加してアプリを登録してください")).toBeVisible();

    const opened = bridge.nextWindow(page);
    await searchField(page).press("Control+,");
    const settings = await opened;
    await expect(settings.getByRole("heading", { name: "一般設定" })).toBeVisible();
    await expect.poll(() => bridge.windows()).toContain("settings");
    const creates = (await bridge.calls()).filter((call) => call.op === "create");
    expect(creates).toEqual([
      {
        op: "create",
        label: "main",
        args: {
          label: "settings",
          url: "/",
          title: "設定 - Quillmere",
          width: 680,
          height: 460,
          resizable: false,
          center: true,
          decorations: true,
          alwaysOnTop: true,
        },
      },
    ]);

    // While it exists, it is only focused.
    await page.getByTitle("設定 (Ctrl+,)").click();
    await bridge.emit("navigate", "settings");
    await expect
      .poll(async () => (await bridge.calls()).filter((call) => call.op === "focus").length)
      .toBe(2);
    expect((await bridge.calls()).filter((call) => call.op === "create")).toHaveLength(1);

    await bridge.closeWindow(settings);
    await expect.poll(() => bridge.windows()).toEqual(["main"]);
    const reopened = bridge.nextWindow(page);
    await bridge.emit("navigate", "settings");
    await expect((await reopened).getByRole("heading", { name: "一般設定" })).toBeVisible();
  });
});

test.describe("launching and the home grid", () => {
  test("a typed query lists the matching items; the pointer and the arrows select", async ({
    bridge,
    page,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool", "hello-other", "world-tool"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    const field = searchField(page);
    await field.fill("hello");
    const rows = page.getByTestId("result-row");
    await expect(rows).toHaveCount(2);
    await expect(rows.first()).toHaveAttribute("aria-selected", "true");
    await expect(rows.first()).toContainText(folder);
    await field.press("ArrowDown");
    await field.press("ArrowDown");
    await expect(rows.nth(1)).toHaveAttribute("aria-selected", "true");
    await field.press("ArrowUp");
    await expect(rows.first()).toHaveAttribute("aria-selected", "true");
    await rows.nth(1).hover();
    await expect(rows.nth(1)).toHaveAttribute("aria-selected", "true");

    await field.fill("no such thing");
    await expect(page.getByText("見つかりません")).toBeVisible();
    await page.getByRole("button", { name: "クリア" }).click();
    await expect(field).toHaveValue("");
    // Nothing launched or pinned yet, but a catalogue: the home grid's empty state asks for typing.
    await expect(page.getByText("入力して検索")).toBeVisible();
  });

  test("each showing re-reads the settings, normalises the pinned list and selects the query", async ({
    bridge,
    page,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool"]);
    await bridge.call("add_folder", { path: folder });
    const [tool] = await bridge.call<{ id: string }[]>("get_apps", { query: null, limit: 100 });
    const settings = await bridge.call<Record<string, unknown>>("get_settings");
    await bridge.call("update_settings", { settings: { ...settings, pinned_items: ["gone", tool.id] } });
    const sent = bridge.watch(page);

    await openWindow(page, bridge, "main");
    const slots = page.getByTestId("pinned-slot");
    await expect(slots).toHaveCount(18);
    await expect(slots.nth(1).getByTestId("grid-tile")).toHaveAttribute("title", toolName("hello-tool"));
    // A pinned id outside the home load's answer is asked for by itself, never with the whole list.
    const invoked = sent.filter(({ kind }) => kind === "invoke");
    const limitOf = (args: unknown) => (args as { limit?: number }).limit ?? 0;
    expect(invoked.filter(({ name, args }) => name === "get_apps" && limitOf(args) > 100)).toEqual([]);
    expect(invoked.map(({ name }) => name)).toContain("get_apps_by_ids");
    // An id that no longer names a listed item leaves an empty slot, and the file is rewritten.
    const expected = Array.from({ length: 18 }, (_, i) => (i === 1 ? tool.id : ""));
    await expect.poll(async () => JSON.parse(await bridge.settingsFile()).pinned_items).toEqual(expected);

    const field = searchField(page);
    await field.fill("hel");
    await field.blur();
    await bridge.call("update_settings", {
      settings: { ...settings, pinned_items: expected, pinned_columns: 5, pinned_rows: 1 },
    });
    await bridge.emit("launcher-show");
    await expect(field).toBeFocused();
    expect(
      await field.evaluate((input: HTMLInputElement) => [input.selectionStart, input.selectionEnd]),
    ).toEqual([0, 3]);
    await field.fill("");
    await expect(slots).toHaveCount(5);
    await expect
      .poll(async () => JSON.parse(await bridge.settingsFile()).pinned_items)
      .toEqual(["", tool.id, "", "", ""]);
  });

  test("type a query and launch with Enter; the home grid follows", async ({ bridge, page }) => {
    const { folder, marker } = await makeToolFolder(bridge, ["hello-tool", "world-tool"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    const field = searchField(page);

    await field.fill("hello");
    const rows = page.getByTestId("result-row");
    await expect(rows.first()).toContainText("hello-tool");
    await field.press("Enter");
    await expect.poll(() => readFile(marker, "utf8").catch(() => "")).toContain("hello-tool");
    await expect.poll(() => bridge.calls()).toContainEqual({ op: "hide", label: "main" });
    await expect(field).toHaveValue("");
    await expect(page.getByText("最近使った")).toBeVisible();
    await expect(page.getByText("よく使う")).toBeVisible();

    await field.fill("world");
    await expect(rows.first()).toContainText("world-tool");
    await rows.first().click();
    await expect.poll(() => readFile(marker, "utf8").catch(() => "")).toContain("world-tool");
    const recent = page.locator("section", { hasText: "最近使った" }).getByTestId("grid-tile");
    await expect(recent.first()).toHaveAttribute("title", toolName("world-tool"));
    await expect(recent.nth(1)).toHaveAttribute("title", toolName("hello-tool"));

    // History: the launched queries, newest first.
    await field.press("Control+ArrowUp");
    await expect(field).toHaveValue("world");

    // A new showing reloads the home data from the catalogue.
    await page.reload();
    await bridge.emit("launcher-show");
    await expect(page.locator("section", { hasText: "よく使う" }).getByTestId("grid-tile")).toHaveCount(2);
  });

  test("a launch that fails is counted, keeps the window and says why in Japanese", async ({
    bridge,
    page,
  }) => {
    const { folder, local } = await makeToolFolder(bridge, ["gone-tool"]);
    await bridge.call("add_folder", { path: folder });
    await rm(path.join(local, ON_WINDOWS ? "gone-tool.exe" : "gone-tool"));
    await openWindow(page, bridge, "main");
    const field = searchField(page);

    await field.fill("gone");
    await expect(page.getByTestId("result-row").first()).toContainText("gone-tool");
    await field.press("Enter");
    const status = page.getByRole("status");
    await expect(status).toContainText(`「${toolName("gone-tool")}」を起動できませんでした`);
    await expect(status).not.toContainText("Failed");
    expect(await hides(bridge)).toBe(0);
    await expect(field).toHaveValue("gone");
    const items = await bridge.call<{ name: string; launch_count: number }[]>("get_items_by_type", {
      itemType: "app",
    });
    expect(items.map((item) => [item.name, item.launch_count])).toEqual([[toolName("gone-tool"), 1]]);
  });

  test("a showing searches again: an item excluded meanwhile leaves the results", async ({
    bridge,
    page,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["kept-tool", "kept-other"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    await searchField(page).fill("kept");
    const rows = page.getByTestId("result-row");
    await expect(rows).toHaveCount(2);

    const items = await bridge.call<{ id: string; name: string }[]>("get_items_by_type", { itemType: "app" });
    const other = items.find((item) => item.name === toolName("kept-other"))!;
    await bridge.call("exclude_app", { appId: other.id });
    await bridge.emit("launcher-show");
    await expect(rows).toHaveCount(1);
    await expect(rows.first()).toContainText("kept-tool");
    await expect(searchField(page)).toHaveValue("kept");
  });

  test("pin, drag-reorder and unpin pinned tiles", async ({ bridge, page }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    const field = searchField(page);

    await field.fill("hello");
    await page.getByTestId("result-row").first().click({ button: "right" });
    await page.getByRole("menuitem", { name: "固定エリアに追加" }).click();
    await page.getByTestId("result-row").first().click({ button: "right" });
    await expect(page.getByRole("menuitem", { name: "固定済み" })).toBeDisabled();
    await page.keyboard.press("Escape");
    await field.fill("");

    const slots = page.getByTestId("pinned-slot");
    await expect(slots.nth(0).getByTestId("grid-tile")).toHaveAttribute("title", toolName("hello-tool"));
    const pinned = async () => JSON.parse(await bridge.settingsFile()).pinned_items as string[];
    await expect.poll(async () => (await pinned())[0]).not.toBe("");
    const id = (await pinned())[0];

    const from = (await slots.nth(0).boundingBox())!;
    const to = (await slots.nth(5).boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2 + 10, from.y + from.height / 2, { steps: 2 });
    await expect(page.getByTestId("drag-ghost")).toBeVisible();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
    await page.mouse.up();
    await expect(slots.nth(5).getByTestId("grid-tile")).toHaveAttribute("title", toolName("hello-tool"));
    await expect(slots.nth(0).getByTestId("grid-tile")).toHaveCount(0);
    await expect.poll(pinned).toEqual(Array.from({ length: 18 }, (_, i) => (i === 5 ? id : "")));
    expect((await bridge.calls()).filter((call) => call.op === "hide")).toHaveLength(0);

    await slots.nth(5).getByTestId("grid-tile").click({ button: "right" });
    await page.getByRole("menuitem", { name: "固定を解除" }).click();
    await expect.poll(pinned).toEqual(Array.from({ length: 18 }, () => ""));
  });

  test("a pin made while the home still loads stands: the late answer does not tidy it away", async ({
    bridge,
    page,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    const field = searchField(page);
    await field.fill("hello");
    await expect(page.getByTestId("result-row").first()).toContainText("hello-tool");
    const pinned = async () => JSON.parse(await bridge.settingsFile()).pinned_items as string[];
    await expect.poll(pinned).toEqual(Array.from({ length: 18 }, () => ""));

    // The settings window saves a pin list with an item since removed: the launcher lays the grid out
    // again and asks for the catalogue, whose answer is held while the user pins.
    const sent = bridge.watch(page);
    const release = await bridge.holdAnswers(page, ["get_apps"]);
    const settings = JSON.parse(await bridge.settingsFile());
    await bridge.emit("settings-changed", { ...settings, pinned_items: ["removed-item"] });
    await expect.poll(() => sent.some((m) => m.kind === "invoke" && m.name === "get_apps")).toBe(true);
    await page.getByTestId("result-row").first().click({ button: "right" });
    await page.getByRole("menuitem", { name: "固定エリアに追加" }).click();
    await expect.poll(async () => (await pinned())[1]).not.toBe("");
    const id = (await pinned())[1];

    release();
    await expect.poll(() => sent.some((m) => m.kind === "invoke" && m.name === "get_apps_by_ids")).toBe(true);
    // The answer to the held call now arrives; what it could undo would be undone within moments.
    await page.waitForTimeout(1000);
    await field.fill("");
    await expect(page.getByTestId("pinned-slot").nth(1).getByTestId("grid-tile")).toHaveAttribute(
      "title",
      toolName("hello-tool"),
    );
    expect((await pinned())[1]).toBe(id);
  });

  test("exclude from the result menu", async ({ bridge, page }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool", "hello-other"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "main");
    await searchField(page).fill("hello");
    const rows = page.getByTestId("result-row");
    await expect(rows).toHaveCount(2);
    await rows.filter({ hasText: "hello-other" }).click({ button: "right" });
    await page.getByRole("menuitem", { name: "除外" }).click();
    await expect(rows).toHaveCount(1);
    const excluded = await bridge.call<{ name: string }[]>("get_excluded_apps");
    expect(excluded.map((app) => app.name)).toEqual([toolName("hello-other")]);
  });

  test("first start: the empty home imports the desktop's menus in one click, then waits for typing", async ({
    bridge,
    page,
  }) => {
    test.skip(
      ON_WINDOWS,
      "the personal menu here is a Linux desktop-entry folder under the test's own data home",
    );
    await makePersonalMenu(bridge);
    await openWindow(page, bridge, "main");
    const firstStart = page.getByText("フォルダを追加してアプリを登録してください");
    await expect(firstStart).toBeVisible();
    // The message leaves after a few seconds: every message shown is kept as it appears.
    await page.evaluate(() => {
      const shown: string[] = [];
      (window as unknown as { shownMessages: string[] }).shownMessages = shown;
      new MutationObserver(() => {
        for (const status of document.querySelectorAll('[role="status"]'))
          shown.push(status.textContent ?? "");
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await page.getByRole("button", { name: "アプリケーションメニューから登録" }).click();
    const imported = /^\d+ 件のアプリを登録しました$/;
    let shown = "";
    await expect
      .poll(
        async () => {
          const messages = await page.evaluate(
            () => (window as unknown as { shownMessages: string[] }).shownMessages,
          );
          return (shown = messages.find((text) => imported.test(text)) ?? messages.join(" / "));
        },
        { timeout: 30_000 },
      )
      .toMatch(imported);
    const apps = await bridge.call<{ name: string }[]>("get_items_by_type", { itemType: "app" });
    expect(shown).toBe(`${apps.length} 件のアプリを登録しました`);
    expect(apps.map((app) => app.name)).toContain("Hello Tool");
    // Both menus, the system's and the personal one, are the settings page's folders now.
    const menus = await bridge.call<{ all_users: string | null; current_user: string | null }>(
      "get_startmenu_paths",
    );
    const folders = (await bridge.call<{ path: string }[]>("get_folders")).map((known) => known.path);
    expect(folders.sort()).toEqual(
      [menus.all_users, menus.current_user].filter((menu) => menu !== null).sort(),
    );

    await expect(page.getByText("入力して検索")).toBeVisible();
    await expect(firstStart).toHaveCount(0);
    await searchField(page).fill("Hello Tool");
    await expect(page.getByTestId("result-row").first()).toContainText("Hello Tool");
  });

  test("files dropped on the launcher are registered", async ({ bridge, page }) => {
    const { folder } = await makeToolFolder(bridge, ["hello-tool"]);
    await openWindow(page, bridge, "main");
    await dragOverLauncher(bridge, page);
    await bridge.drag("main", "drop", [folder]);
    await expect(page.getByText("ドロップして登録")).toBeHidden();
    await expect(page.getByRole("status")).toHaveText("フォルダ 1件 を登録しました");
    await bridge.drag("main", "drop", [folder]);
    await expect(page.getByRole("status")).toHaveText("新規の登録対象はありませんでした");
  });

  test("a drop that carries no file, as an address from a browser, says what can be registered", async ({
    bridge,
    page,
  }) => {
    await openWindow(page, bridge, "main");
    await dragOverLauncher(bridge, page);
    await bridge.drag("main", "drop", []);
    await expect(page.getByText("ドロップして登録")).toBeHidden();
    await expect(page.getByRole("status")).toHaveText("登録できるのはファイルとフォルダだけです");
    expect(await bridge.call("get_items_by_type", { itemType: "file" })).toEqual([]);
  });
});
