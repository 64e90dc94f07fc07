import { writeFile } from "node:fs/promises";
import path from "node:path";

import { expect, hostPath, makeToolFolder, ON_WINDOWS, openWindow, screenshot, test } from "./bridge";

const TABS = [
  ["general", "一般"],
  ["folders", "スキャンフォルダ"],
  ["apps", "アプリ"],
  ["files", "ファイル"],
  ["registered-folders", "フォルダ"],
  ["commands", "コマンド"],
] as const;

for (const theme of ["light", "dark"] as const) {
  test(`screenshots in the ${theme} theme`, async ({ bridge, page, context }) => {
    // Two windows and a dozen pictures: longer than one check on a busy machine.
    test.setTimeout(90_000);
    const settings = await bridge.call<Record<string, unknown>>("get_settings");
    await bridge.call("update_settings", { settings: { ...settings, theme } });
    const policyErrors: string[] = [];
    const watch = (message: { text(): string }) => {
      if (message.text().includes("Content Security Policy")) policyErrors.push(message.text());
    };
    page.on("console", watch);

    await openWindow(page, bridge, "main");
    await expect(page.locator("html")).toHaveClass(theme === "dark" ? /dark/ : /^(?!.*dark)/);
    await expect(page.getByText("フォルダを追加してアプリを登録してください")).toBeVisible();
    // The first start's offer of the desktop's menus: the Linux backend always has them.
    if (!ON_WINDOWS) await expect(page.getByRole("button", { name: /メニューから登録/ })).toBeVisible();
    await screenshot(page, `launcher-empty-${theme}`);

    // A catalogue with a few pinned items, shown again as the trigger would.
    const { folder } = await makeToolFolder(bridge, [
      "editor",
      "terminal",
      "mail-client",
      "browser",
      "notes",
    ]);
    await bridge.call("add_folder", { path: folder });
    // Items but nothing launched or pinned yet.
    await bridge.emit("launcher-show");
    await expect(page.getByText("入力して検索")).toBeVisible();
    await screenshot(page, `launcher-type-hint-${theme}`);
    const apps = await bridge.call<{ id: string }[]>("get_apps", { query: null, limit: 100 });
    const pinned = Array.from({ length: 18 }, () => "");
    [0, 1, 2, 9, 13].forEach((slot, i) => (pinned[slot] = apps[i].id));
    await bridge.call("update_settings", { settings: { ...settings, theme, pinned_items: pinned } });
    // Launches fill the recent and frequent sections; each start runs a harmless script.
    for (const app of [apps[3], apps[4], apps[4]]) {
      await bridge.call("launch_app", { appId: app.id }).catch(() => undefined);
    }
    await bridge.emit("launcher-show");
    await expect(page.getByTestId("pinned-area").getByTestId("grid-tile")).toHaveCount(5);
    await screenshot(page, `launcher-home-${theme}`);
    // The arrows' cursor on a pinned tile.
    const field = page.getByPlaceholder("アプリを検索...");
    for (const key of ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowRight"]) await field.press(key);
    await expect(page.locator('[data-testid="grid-tile"][aria-selected="true"]')).toHaveCount(1);
    await screenshot(page, `launcher-grid-cursor-${theme}`);

    await page.getByPlaceholder("アプリを検索...").fill("t");
    await expect(page.getByTestId("result-row").first()).toBeVisible();
    await screenshot(page, `launcher-results-${theme}`);
    await page
      .getByTestId("result-row")
      .first()
      .click({ button: "right", position: { x: 300, y: 20 }, modifiers: ["Control"] });
    await expect(page.getByRole("menuitem", { name: "🛡 管理者として実行" })).toBeVisible();
    await screenshot(page, `launcher-menu-${theme}`);
    await page.keyboard.press("Escape");
    await page.getByPlaceholder("アプリを検索...").fill("メモ");
    await expect(page.getByText("見つかりません")).toBeVisible();

    // Registered files, folders and commands for their tabs.
    const note = path.join(bridge.root, "議事録.txt");
    await writeFile(note, "memo\n");
    await bridge.call("register_items", { paths: [hostPath(note)], itemType: "file" });
    await bridge.call("register_items", { paths: [folder, hostPath(bridge.root)], itemType: "folder" });
    await bridge.call("register_command", {
      name: "ビルド",
      cmd: "make -C ~/src\nmake test",
      admin: false,
      keepOpen: true,
    });
    await bridge.call("register_command", {
      name: "Restart network",
      cmd: "systemctl restart NetworkManager",
      admin: true,
      keepOpen: false,
    });

    // More programs than the apps tab shows on one page.
    await makeToolFolder(
      bridge,
      Array.from({ length: 100 }, (_, i) => `extra-${String(i).padStart(3, "0")}`),
    );
    const [tools] = await bridge.call<{ id: string }[]>("get_folders");
    await bridge.call("rescan_folder", { folderId: tools.id, mode: "add_new" });

    const settingsPage = await context.newPage();
    await settingsPage.clock.install();
    settingsPage.on("console", watch);
    await openWindow(settingsPage, bridge, "settings");
    // The apps tab while its lists are on their way, held back.
    const answer = await bridge.holdAnswers(settingsPage, [
      "get_items_by_type",
      "get_excluded_apps",
      "get_excluded_items_by_type",
    ]);
    await settingsPage.getByRole("tab", { name: "アプリ", exact: true }).click();
    await expect(settingsPage.getByText("読み込み中…")).toBeVisible();
    await screenshot(settingsPage, `settings-apps-loading-${theme}`);
    answer();
    await expect(settingsPage.getByRole("button", { name: /アプリ一覧/ })).toContainText("(107)");
    await settingsPage.getByTestId("page-range").scrollIntoViewIfNeeded();
    await screenshot(settingsPage, `settings-apps-pages-${theme}`);
    for (const [name, label] of TABS) {
      const tab = settingsPage.getByRole("tab", { name: label, exact: true });
      await tab.click();
      await expect(tab).toHaveAttribute("aria-selected", "true");
      await settingsPage.waitForLoadState("networkidle");
      await screenshot(settingsPage, `settings-${name}-${theme}`);
    }
    // The trigger recorder counting down, and what it says when no key came.
    await settingsPage.getByRole("tab", { name: "一般", exact: true }).click();
    await settingsPage.getByRole("button", { name: "キー組み合わせ" }).click();
    const recorder = settingsPage.getByTestId("hotkey-recorder");
    await settingsPage.clock.fastForward(3_000);
    await expect(recorder).toContainText("残り 7 秒");
    await recorder.scrollIntoViewIfNeeded();
    await screenshot(settingsPage, `settings-trigger-recording-${theme}`);
    await settingsPage.clock.fastForward(7_000);
    await expect(settingsPage.getByTestId("recorder-timed-out")).toBeVisible();
    await settingsPage.getByTestId("recorder-timed-out").scrollIntoViewIfNeeded();
    await screenshot(settingsPage, `settings-trigger-timed-out-${theme}`);
    await settingsPage.getByRole("tab", { name: "コマンド", exact: true }).click();

    await settingsPage.getByRole("button", { name: "+ 追加" }).click();
    await expect(settingsPage.getByRole("dialog")).toBeVisible();
    await screenshot(settingsPage, `settings-command-editor-${theme}`);
    expect(policyErrors).toEqual([]);
  });
}
