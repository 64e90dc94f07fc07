import { readFile } from "node:fs/promises";

import type { Page } from "@playwright/test";

import { expect, makeToolFolder, openWindow, test, toolName, type Bridge } from "./bridge";

const searchField = (page: Page) => page.getByPlaceholder("アプリを検索...");
const hides = async (bridge: Bridge) => (await bridge.calls()).filter((call) => call.op === "hide").length;
const launched = (marker: string) => readFile(marker, "utf8").catch(() => "");

// Leaves the launcher with a recent and a frequent row (hello-tool, world-tool) and hello-tool pinned.
async function homeWithTiles(bridge: Bridge, page: Page) {
  const tools = await makeToolFolder(bridge, ["hello-tool", "world-tool", "third-tool"]);
  await bridge.call("add_folder", { path: tools.folder });
  const apps = await bridge.call<{ id: string; name: string }[]>("get_apps", { query: null, limit: 100 });
  const byName = (name: string) => apps.find((app) => app.name === toolName(name))!;
  // Launch times are whole seconds: a second apart, the recent row's order is certain.
  await bridge.call("launch_app", { appId: byName("world-tool").id });
  await page.waitForTimeout(1_100);
  await bridge.call("launch_app", { appId: byName("hello-tool").id });
  const launchedAt = Date.now();
  const settings = await bridge.call<Record<string, unknown>>("get_settings");
  await bridge.call("update_settings", {
    settings: { ...settings, pinned_items: [byName("third-tool").id] },
  });
  await openWindow(page, bridge, "main");
  await expect(page.getByTestId("pinned-area").getByTestId("grid-tile")).toHaveCount(1);
  await expect.poll(() => launched(tools.marker)).toContain("hello-tool");
  return { ...tools, launchedAt };
}

test.describe("the keyboard stays in the search field", () => {
  // Long walks through many steps, some with two windows: more than one check's time on a busy machine.
  test.describe.configure({ timeout: 90_000 });

  test("every click, menu, editor and drag hands the keys back to the search field", async ({
    bridge,
    page,
  }) => {
    await homeWithTiles(bridge, page);
    const field = searchField(page);
    const typingWorks = async (text: string) => {
      await expect(field).toBeFocused();
      await page.keyboard.type(text);
      await expect(field).toHaveValue(text);
      await field.fill("");
    };

    await field.fill("hello");
    await page.getByRole("button", { name: "クリア" }).click();
    await typingWorks("h");

    // The row's tag editor: saved with its button, with Enter, cancelled with Escape.
    await field.fill("hello");
    const row = page.getByTestId("result-row").first();
    for (const close of ["button", "Enter", "Escape"] as const) {
      await row.click({ button: "right" });
      await page.getByRole("menuitem", { name: "タグ編集" }).click();
      const tags = page.getByPlaceholder("タグをカンマ区切りで入力");
      await expect(tags).toBeFocused();
      if (close === "button") await row.getByRole("button", { name: "保存" }).click();
      else await tags.press(close);
      await expect(tags).toBeHidden();
      await expect(field).toBeFocused();
    }
    await page.keyboard.press("Escape");
    await expect(field).toHaveValue("");

    // The grid menu, used with the pointer and closed with Escape; the grid's tag bar.
    const pinnedTile = page.getByTestId("pinned-area").getByTestId("grid-tile");
    const recentTile = page.locator("section", { hasText: "最近使った" }).getByTestId("grid-tile").first();
    await recentTile.click({ button: "right" });
    await expect(page.getByRole("menu")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("menu")).toBeHidden();
    await typingWorks("a");
    await recentTile.click({ button: "right" });
    await page.getByRole("menuitem", { name: "固定エリアに追加" }).click();
    await expect(pinnedTile).toHaveCount(2);
    await typingWorks("b");
    await recentTile.click({ button: "right" });
    await page.getByRole("menuitem", { name: "タグ編集" }).click();
    await page.getByRole("button", { name: "×" }).click();
    await typingWorks("c");

    // A dragged tile.
    const slots = page.getByTestId("pinned-slot");
    const from = (await slots.nth(0).boundingBox())!;
    const to = (await slots.nth(4).boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
    await page.mouse.up();
    await expect(slots.nth(4).getByTestId("grid-tile")).toHaveCount(1);
    await typingWorks("d");

    // Ctrl+, works after all of it.
    await page.keyboard.press("Control+,");
    await expect.poll(() => bridge.windows()).toContain("settings");
  });

  test("the selected result stays in sight and the list uses the room below it", async ({ bridge, page }) => {
    const names = Array.from({ length: 8 }, (_, i) => `tool-${i}`);
    await bridge.call("add_folder", { path: (await makeToolFolder(bridge, names)).folder });
    await openWindow(page, bridge, "main");
    const field = searchField(page);
    await field.fill("tool");
    const rows = page.getByTestId("result-row");
    await expect(rows).toHaveCount(8);
    const list = page.getByTestId("result-list");
    const viewport = page.viewportSize()!;
    const listBox = (await list.boundingBox())!;
    expect(listBox.height).toBeGreaterThan(320);
    expect(listBox.y + listBox.height).toBeLessThanOrEqual(viewport.height);

    const inSight = async (index: number) => {
      const box = (await rows.nth(index).boundingBox())!;
      const shown = (await list.boundingBox())!;
      return box.y >= shown.y - 0.5 && box.y + box.height <= shown.y + shown.height + 0.5;
    };
    expect(await inSight(7)).toBe(false);
    for (let i = 0; i < 7; i++) await field.press("ArrowDown");
    await expect(rows.nth(7)).toHaveAttribute("aria-selected", "true");
    await expect.poll(() => inSight(7)).toBe(true);
    for (let i = 0; i < 7; i++) await field.press("ArrowUp");
    await expect(rows.nth(0)).toHaveAttribute("aria-selected", "true");
    await expect.poll(() => inSight(0)).toBe(true);
  });

  test("a click that closes a menu only closes it; one menu at a time; no tooltip over it", async ({
    bridge,
    page,
  }) => {
    const { marker } = await homeWithTiles(bridge, page);
    const before = await launched(marker);
    const field = searchField(page);
    await field.fill("tool");
    const rows = page.getByTestId("result-row");
    await expect(rows).toHaveCount(3);
    const menus = page.getByRole("menu");

    await rows.nth(0).click({ button: "right" });
    await expect(menus).toHaveCount(1);
    // A right-click on another row closes the open menu and opens none. (Forced: the pointer lands
    // on whatever covers the row, as a user's click would.)
    await rows.nth(1).click({ button: "right", force: true });
    await expect(menus).toHaveCount(0);
    await rows.nth(1).click({ button: "right" });
    await expect(menus).toHaveCount(1);
    await rows.nth(2).click({ force: true });
    await expect(menus).toHaveCount(0);

    await field.fill("");
    const tiles = page.getByTestId("grid-tile");
    await tiles.nth(1).click({ button: "right" });
    await expect(menus).toHaveCount(1);
    // Nothing with a tooltip lies under the pointer while the menu is open.
    // The menu opens to the right of the pointer: the tile on the left stays uncovered.
    const box = (await tiles.nth(0).boundingBox())!;
    const titled = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.closest("[title]")?.getAttribute("title") ?? null,
      [box.x + box.width / 2, box.y + box.height / 2],
    );
    expect(titled).toBeNull();
    await tiles.nth(0).click({ force: true });
    await expect(menus).toHaveCount(0);

    await page.waitForTimeout(300);
    expect(await launched(marker)).toBe(before);
    expect(await hides(bridge)).toBe(0);
  });

  test("the home grid is driven with the arrows, Enter and the menu key", async ({ bridge, page }) => {
    const { marker, launchedAt } = await homeWithTiles(bridge, page);
    const field = searchField(page);
    const selected = page.locator('[data-testid="grid-tile"][aria-selected="true"]');
    await expect(selected).toHaveCount(0);

    await field.press("ArrowDown");
    await expect(selected).toHaveAttribute("title", toolName("hello-tool"));
    await expect(selected).toHaveAttribute("data-cell", "recent:0");
    await field.press("ArrowRight");
    await expect(selected).toHaveAttribute("data-cell", "recent:1");
    await field.press("ArrowDown");
    await expect(selected).toHaveAttribute("data-cell", "frequent:1");
    await field.press("ArrowDown");
    await expect(selected).toHaveAttribute("data-cell", "pinned:0");
    await expect(selected).toHaveAttribute("title", toolName("third-tool"));
    await field.press("ArrowUp");
    await field.press("ArrowUp");
    await field.press("ArrowUp");
    await expect(selected).toHaveCount(0);

    // The menu key and Shift+F10 open the cursor tile's menu; the arrows and Escape work in it.
    await field.press("ArrowDown");
    for (const key of ["ContextMenu", "Shift+F10"]) {
      await field.press(key);
      const menu = page.getByRole("menu");
      await expect(menu).toContainText(toolName("hello-tool"));
      await expect(menu.getByRole("menuitem").first()).toBeFocused();
      await page.keyboard.press("ArrowDown");
      await expect(menu.getByRole("menuitem").nth(1)).toBeFocused();
      await page.keyboard.press("Escape");
      await expect(menu).toBeHidden();
      await expect(field).toBeFocused();
    }

    // Pinned from the keyboard: the menu's entry chosen with Enter.
    await field.press("ContextMenu");
    await page.keyboard.press("ArrowDown");
    await expect(page.getByRole("menuitem", { name: "固定エリアに追加" })).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(page.getByTestId("pinned-area").getByTestId("grid-tile")).toHaveCount(2);
    await expect(field).toBeFocused();

    // Enter launches the tile under the cursor.
    await field.press("ArrowRight");
    await expect(selected).toHaveAttribute("title", toolName("world-tool"));
    const before = (await launched(marker)).split("\n").filter(Boolean).length;
    // The setup launched this tool: a second launch of one item within 5 seconds is suppressed.
    await page.waitForTimeout(Math.max(0, launchedAt + 5_500 - Date.now()));
    await field.press("Enter");
    await expect
      .poll(async () => (await launched(marker)).split("\n").filter(Boolean).length)
      .toBe(before + 1);
    expect((await launched(marker)).trim().split("\n").at(-1)).toBe("world-tool");
    await expect.poll(() => hides(bridge)).toBe(1);

    // In the results the menu key opens the selected row's menu.
    await field.fill("tool");
    // The arrow acts on the rows the search has answered with, so they are waited for first.
    await expect(page.getByTestId("result-row")).toHaveCount(3);
    await field.press("ArrowDown");
    const selectedRow = page.locator('[data-testid="result-row"][aria-selected="true"]');
    await expect(selectedRow).toHaveCount(1);
    await field.press("ContextMenu");
    await expect(selectedRow.getByRole("menu")).toBeVisible();
  });

  test("Tab and the arrows mark one tile: the focused tile is the cursor's", async ({ bridge, page }) => {
    await homeWithTiles(bridge, page);
    const field = searchField(page);
    const selected = page.locator('[data-testid="grid-tile"][aria-selected="true"]');
    await field.press("ArrowDown");
    await field.press("ArrowRight");
    await expect(selected).toHaveAttribute("data-cell", "recent:1");

    // Tab walks the page's controls; on every tile it reaches, that tile alone is marked.
    let tilesReached = 0;
    for (let step = 0; step < 12; step += 1) {
      await page.keyboard.press("Tab");
      const focusedCell = await page.evaluate(
        () => document.activeElement?.getAttribute("data-cell") ?? null,
      );
      if (focusedCell === null) continue;
      tilesReached += 1;
      await expect(selected).toHaveCount(1);
      await expect(selected).toHaveAttribute("data-cell", focusedCell);
    }
    expect(tilesReached).toBeGreaterThan(1);
  });

  test("pinned slots have one size whether empty or filled", async ({ bridge, page }) => {
    await homeWithTiles(bridge, page);
    const slots = page.getByTestId("pinned-slot");
    const filled = (await slots.nth(0).boundingBox())!;
    const empty = (await slots.nth(1).boundingBox())!;
    const emptyRow = (await slots.nth(9).boundingBox())!;
    expect(filled.height).toBeCloseTo(empty.height, 1);
    expect(emptyRow.height).toBeCloseTo(filled.height, 1);
    expect(empty.height).toBeGreaterThanOrEqual(empty.width - 0.5);
  });
});
