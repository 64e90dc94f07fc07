import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";

import { expect, hostPath, makeToolFolder, ON_WINDOWS, openWindow, test, toolName } from "./bridge";

test.describe("item management tabs", () => {
  test("apps: both lists load; the filter and the selection follow the typed text", async ({
    bridge,
    page,
  }) => {
    const { folder } = await makeToolFolder(bridge, ["alpha-tool", "beta-tool", "gamma-app"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "アプリ" }).click();
    await expect(page.getByRole("button", { name: /アプリ一覧/ })).toContainText("(3)");
    await expect(page.getByRole("button", { name: /除外アプリ/ })).toContainText("(0)");
    const rows = page.getByTestId("item-row");
    await expect(rows).toHaveCount(3);

    const filter = page.getByPlaceholder("アプリを検索...");
    await filter.fill("-TOOL");
    await expect(rows).toHaveCount(2);
    await page.getByText("すべて選択 (2件)").click();
    await expect(page.getByRole("button", { name: "2件を除外" })).toBeVisible();
    await filter.fill("beta");
    await expect(page.getByLabel("すべて選択 (1件)")).not.toBeChecked();
    await page.getByText("すべて選択 (1件)").click();
    await expect(page.getByRole("button", { name: "1件を除外" })).toBeVisible();
    await filter.fill("nothing at all");
    await expect(page.getByText("該当するアプリが見つかりません")).toBeVisible();

    await page.getByRole("button", { name: /除外アプリ/ }).click();
    await filter.fill("");
    await expect(page.getByText("除外されたアプリはありません")).toBeVisible();
  });

  test("apps: while the lists load the tab says so, with no count and no drop area", async ({
    bridge,
    page,
  }) => {
    await makeToolFolder(bridge, ["alpha-tool", "beta-tool"]).then(({ folder }) =>
      bridge.call("add_folder", { path: folder }),
    );
    const answer = await bridge.holdAnswers(page, [
      "get_apps",
      "get_items_by_type",
      "get_excluded_apps",
      "get_excluded_items_by_type",
    ]);
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "アプリ" }).click();

    const active = page.getByRole("button", { name: /アプリ一覧/ });
    await expect(page.getByText("読み込み中…")).toBeVisible();
    await expect(active).toHaveText("アプリ一覧");
    await expect(page.getByRole("button", { name: /除外アプリ/ })).toHaveText("除外アプリ");
    await expect(page.getByText("ここにドロップして登録")).toHaveCount(0);
    await expect(page.getByText("アプリが登録されていません")).toHaveCount(0);

    answer();
    await expect(active).toContainText("(2)");
    await expect(page.getByText("読み込み中…")).toHaveCount(0);
    await expect(page.getByTestId("item-row")).toHaveCount(2);
  });

  test("apps: every item of a catalogue of 1,500 is listed, a page at a time, and can be renamed and excluded", async ({
    bridge,
    page,
  }) => {
    test.skip(
      ON_WINDOWS,
      "1,500 copies of the marker program take minutes under Wine; the paging is the page's own",
    );
    test.setTimeout(120_000);
    const names = Array.from({ length: 1500 }, (_, i) => `app-${String(i).padStart(4, "0")}`);
    const { folder } = await makeToolFolder(bridge, names);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "アプリ" }).click();
    // A debug build answers this many items with their icons in seconds on a busy machine.
    await expect(page.getByRole("button", { name: /アプリ一覧/ })).toContainText("(1500)", {
      timeout: 30_000,
    });
    await expect(page.getByText("すべて選択 (1500件)")).toBeVisible();

    const rowNames = page.getByTestId("item-row").getByTitle("クリックで名前を変更");
    const range = page.getByTestId("page-range");
    const next = page.getByRole("button", { name: "次へ ›" });
    const seen: string[] = [];
    for (let first = 1; first <= 1500; first += 100) {
      await expect(range).toHaveText(`${first}–${first + 99} / 1500件`);
      seen.push(...(await rowNames.allTextContents()));
      if (first < 1401) await next.click();
    }
    await expect(next).toBeDisabled();
    expect(seen).toEqual(names.map(toolName));

    // The last item by name, far beyond the launcher's home list.
    const last = page.getByTestId("item-row").filter({ hasText: toolName("app-1499") });
    await last.getByTitle("クリックで名前を変更").click();
    await page.getByRole("textbox", { name: "名前" }).fill("Last one");
    await page.getByRole("textbox", { name: "名前" }).press("Enter");
    const renamed = page.getByTestId("item-row").filter({ hasText: "Last one" });
    await expect(renamed).toHaveCount(1);
    await renamed.getByTitle("除外").click();
    await expect(page.getByRole("button", { name: /アプリ一覧/ })).toContainText("(1499)");
    await expect(page.getByRole("button", { name: /除外アプリ/ })).toContainText("(1)");
    await expect(range).toHaveText("1401–1499 / 1499件");
    expect((await bridge.call<{ name: string }[]>("get_excluded_apps")).map((app) => app.name)).toEqual([
      "Last one",
    ]);

    // The filter searches the whole list and starts again at its first page.
    const filter = page.getByPlaceholder("アプリを検索...");
    await filter.fill("app-0");
    await expect(range).toHaveText("1–100 / 1000件");
    await filter.fill("app-123");
    await expect(rowNames).toHaveText(names.slice(1230, 1240).map(toolName));
    await expect(range).toHaveCount(0);
  });

  test("apps: exclude, restore, rename, tag and bulk exclude", async ({ bridge, page }) => {
    const { folder } = await makeToolFolder(bridge, ["alpha-tool", "beta-tool", "gamma-tool"]);
    await bridge.call("add_folder", { path: folder });
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "アプリ" }).click();

    const active = page.getByRole("button", { name: /アプリ一覧/ });
    const excluded = page.getByRole("button", { name: /除外アプリ/ });
    await expect(active).toContainText("(3)");
    const rows = page.getByTestId("item-row");

    await rows.filter({ hasText: "gamma-tool" }).getByTitle("除外").click();
    await expect(active).toContainText("(2)");
    await expect(excluded).toContainText("(1)");
    await excluded.click();
    await rows.filter({ hasText: "gamma-tool" }).getByTitle("復旧").click();
    await expect(excluded).toContainText("(0)");
    await expect(page.getByText("除外されたアプリはありません")).toBeVisible();
    await active.click();

    const alpha = rows.filter({ hasText: "alpha-tool" });
    await alpha.getByTitle("クリックで名前を変更").click();
    await page.getByRole("textbox", { name: "名前" }).fill("Alpha ");
    await page.getByRole("textbox", { name: "名前" }).press("Enter");
    await expect(rows.filter({ hasText: "Alpha" })).toHaveCount(1);
    const renamed = rows.filter({ hasText: "Alpha" });
    await renamed.getByTitle("タグ編集").click();
    await page.getByPlaceholder("タグをカンマ区切りで入力").fill(" dev , , build ");
    await page.getByRole("button", { name: "保存" }).click();
    await expect(renamed).toContainText("dev");
    await expect(renamed).toContainText("build");

    await page.getByPlaceholder("アプリを検索...").fill("DEV");
    await expect(rows).toHaveCount(1);
    await page.getByPlaceholder("アプリを検索...").fill("  ");
    await page.getByText(/すべて選択 \(3件\)/).click();
    await page.getByRole("button", { name: "3件を除外" }).click();
    await expect(page.getByRole("status")).toHaveText("3 件のアプリを除外しました");
    await expect(excluded).toContainText("(3)");
    const listed = await bridge.call<{ name: string }[]>("get_excluded_apps");
    expect(listed.map((app) => app.name).sort()).toEqual([
      "Alpha",
      toolName("beta-tool"),
      toolName("gamma-tool"),
    ]);
  });

  for (const { tab, itemType, label } of [
    { tab: "ファイル", itemType: "file", label: "ファイル" },
    { tab: "フォルダ", itemType: "folder", label: "フォルダ" },
  ]) {
    test(`${tab}: dropped paths are registered, listed and deleted`, async ({ bridge, page }) => {
      const note = path.join(bridge.root, "note.txt");
      await writeFile(note, "a note\n");
      const dropped = hostPath(itemType === "file" ? note : bridge.root);
      await openWindow(page, bridge, "settings");
      await page.getByRole("tab", { name: tab, exact: true }).click();
      await expect(page.getByText(`${label}をドロップして登録`)).toBeVisible();

      await bridge.drag("settings", "over", []);
      await bridge.drag("settings", "drop", [dropped]);
      await expect(page.getByRole("status")).toHaveText(`1 件の${label}を登録しました`);
      const rows = page.getByTestId("item-row");
      await expect(rows).toHaveCount(1);
      await expect(rows).toContainText(dropped);
      const stored = await bridge.call<{ id: string }[]>("get_items_by_type", { itemType });
      expect(stored).toHaveLength(1);

      await rows.getByTitle("削除").click();
      await expect(rows).toHaveCount(0);
      expect(await bridge.call("get_items_by_type", { itemType })).toEqual([]);
    });
  }

  test("apps: a command is shown by its name and first line, never by its stored form", async ({
    bridge,
    page,
  }) => {
    await bridge.call("register_command", {
      name: "ビルド",
      cmd: "\n  make all  \nmake install",
      admin: false,
      keepOpen: true,
    });
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "アプリ" }).click();
    const row = page.getByTestId("item-row");
    await expect(row).toHaveCount(1);
    await expect(row).toContainText("ビルド");
    await expect(row).toContainText("make all …");
    await expect(row).not.toContainText("cmd://");

    // Excluded here, it is listed here again after the tab is read afresh, and restored here.
    await row.getByTitle("除外").click();
    await page.getByRole("tab", { name: "一般" }).click();
    await page.getByRole("tab", { name: "アプリ" }).click();
    await expect(page.getByRole("button", { name: /アプリ一覧/ })).toContainText("(0)");
    await page.getByRole("button", { name: /除外アプリ/ }).click();
    await expect(row).toContainText("ビルド");
    await row.getByTitle("復旧").click();
    await expect(page.getByRole("button", { name: /除外アプリ/ })).toContainText("(0)");
    expect(await bridge.call("get_items_by_type", { itemType: "command" })).toHaveLength(1);
  });

  test("commands: add, run, edit and delete through the editor", async ({ bridge, page }) => {
    const marker = path.join(bridge.root, "ran.txt");
    // A line for the shell the backend runs commands with: cmd on Windows.
    const command = ON_WINDOWS ? `echo ran >> "${hostPath(marker)}"` : `echo ran >> '${marker}'`;
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "コマンド" }).click();
    await expect(page.getByText("「+ 追加」ボタンからコマンドを登録")).toBeVisible();

    await page.getByRole("button", { name: "+ 追加" }).click();
    const dialog = page.getByRole("dialog");
    await expect(dialog.getByRole("heading", { name: "コマンドを追加" })).toBeVisible();
    await dialog.getByPlaceholder("例: プロジェクトをビルド").fill("Mark");
    await dialog.locator("textarea").fill("  \n \n");
    await dialog.getByRole("button", { name: "保存" }).click();
    await expect(page.getByRole("status")).toHaveText("名前とコマンドを入力してください");
    await dialog.locator("textarea").fill(command);
    await dialog.getByLabel("実行後もウィンドウを閉じない").uncheck();
    await dialog.getByRole("button", { name: "保存" }).click();
    await expect(page.getByRole("status")).toHaveText("コマンドを登録しました");
    const row = page.getByTestId("command-row");
    await expect(row).toContainText("Mark");
    await expect(row).toContainText("未実行");

    await row.hover();
    await row.getByRole("button", { name: "編集" }).click();
    await expect(dialog.getByRole("heading", { name: "コマンドを編集" })).toBeVisible();
    await expect(dialog.locator("textarea")).toHaveValue(command);
    await dialog.getByPlaceholder("例: プロジェクトをビルド").fill("Mark twice");
    await dialog.getByRole("button", { name: "保存" }).click();
    await expect(page.getByRole("status")).toHaveText("コマンドを更新しました");
    await expect(row).toContainText("Mark twice");

    await row.hover();
    await row.getByRole("button", { name: "実行" }).click();
    await expect.poll(() => readFile(marker, "utf8").catch(() => "")).toContain("ran");

    await row.hover();
    await row.getByRole("button", { name: "削除" }).click();
    await page
      .getByRole("alertdialog", { name: "このコマンドを削除しますか？" })
      .getByRole("button", { name: "削除" })
      .click();
    await expect(page.getByRole("status")).toHaveText("削除しました");
    await expect(row).toHaveCount(0);
    // The message leaves the tab's heading and its add button in sight.
    const toast = (await page.getByRole("status").boundingBox())!;
    for (const covered of [
      page.getByRole("button", { name: "+ 追加" }),
      page.getByRole("tab", { name: "コマンド" }),
    ]) {
      const box = (await covered.boundingBox())!;
      const apart =
        toast.x >= box.x + box.width ||
        box.x >= toast.x + toast.width ||
        toast.y >= box.y + box.height ||
        box.y >= toast.y + toast.height;
      expect(apart, (await covered.textContent()) ?? "").toBe(true);
    }
  });
  test("commands: the editor fits the window however far its command field is opened", async ({
    bridge,
    page,
  }) => {
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "コマンド" }).click();
    await page.getByRole("button", { name: "+ 追加" }).click();
    const dialog = page.getByRole("dialog");
    const save = dialog.getByRole("button", { name: "保存" });
    const height = page.viewportSize()!.height;
    const inWindow = async () => {
      const box = (await dialog.boundingBox())!;
      const button = (await save.boundingBox())!;
      return box.y >= 0 && box.y + box.height <= height && button.y + button.height <= height;
    };
    expect(await inWindow()).toBe(true);
    // What dragging the field's resize handle far down does.
    await dialog.locator("textarea").evaluate((field: HTMLTextAreaElement) => (field.style.height = "900px"));
    expect(await inWindow()).toBe(true);
    await dialog.getByPlaceholder("例: プロジェクトをビルド").fill("Tall");
    await dialog.locator("textarea").fill("true");
    await save.click();
    await expect(page.getByRole("status")).toHaveText("コマンドを登録しました");

    // Escape closes the editor without saving.
    await page.getByRole("button", { name: "+ 追加" }).click();
    await dialog.getByPlaceholder("例: プロジェクトをビルド").fill("Never");
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
    await expect(page.getByTestId("command-row")).toHaveCount(1);
  });
});
