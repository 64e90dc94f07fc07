import { readFile } from "node:fs/promises";
import path from "node:path";

import type { Page } from "@playwright/test";

import { expect, makeToolFolder, test } from "./standin";

const searchField = (page: Page) => page.getByPlaceholder("アプリを検索...");

test.describe("quillmere.exe with the stand-in runtime", () => {
  test("start-up: the launcher's page comes from the program, and the gear opens the settings window", async ({
    program,
  }) => {
    const page = await program.page(1);
    await expect(searchField(page)).toBeVisible({ timeout: 60_000 });
    await expect(page.getByText("フォルダを追加してアプリを登録してください")).toBeVisible();
    expect(await program.calls()).toContainEqual(expect.stringContaining("background of view 1: alpha 0"));

    // The program makes a second window with a web view of its own.
    await page.getByTitle("設定 (Ctrl+,)").click();
    const settings = await program.page(2);
    await expect(settings.getByRole("heading", { name: "一般設定" })).toBeVisible({ timeout: 30_000 });
    expect(await program.calls()).toContainEqual(expect.stringMatching(/^open: view 2 in window '設定 - /));
  });

  test("a typed query finds a catalogued program and Enter launches it", async ({ program }) => {
    const page = await program.page(1);
    await expect(searchField(page)).toBeVisible({ timeout: 60_000 });
    const { folder, marker } = await makeToolFolder(program, ["hello-tool", "world-tool"]);
    await program.invoke("add_folder", { path: folder });

    const field = searchField(page);
    await field.fill("hello");
    const rows = page.getByTestId("result-row");
    await expect(rows.first()).toContainText("hello-tool");
    await field.press("Enter");
    await expect
      .poll(() => readFile(marker, "utf8").catch(() => ""), { timeout: 20_000 })
      .toContain("hello-tool");
    await expect(field).toHaveValue("");
  });

  test("after a double tap of Control in another program, typed keys reach the search field", async ({
    program,
  }) => {
    const page = await program.page(1);
    await expect(searchField(page)).toBeVisible({ timeout: 60_000 });
    // Another Wine program has the keyboard, as any program would when the user taps.
    program.startHelper("notepad");
    await program.xdotool("windowfocus", "--sync", await program.findWindow("Notepad"));
    for (let tap = 0; tap < 2; tap++) {
      await program.xdotool("keydown", "Control_L");
      await page.waitForTimeout(80);
      await program.xdotool("keyup", "Control_L");
      await page.waitForTimeout(120);
    }
    const launcher = await program.findWindow("^Quillmere$");
    // Wine leaves its pop-up windows to the X server's focus: handed over as a window manager would.
    // Which window inside the program gets the keys is Windows' own focus, set by the program.
    await program.xdotool("windowfocus", "--sync", launcher);
    await program.xdotool("type", "--delay", "80", "hello");
    await expect(searchField(page)).toHaveValue("hello");
  });

  test("a settings edit reaches the launcher's web view at once and settings.json beside the program", async ({
    program,
  }) => {
    const launcher = await program.page(1);
    await expect(searchField(launcher)).toBeVisible({ timeout: 60_000 });
    await launcher.getByTitle("設定 (Ctrl+,)").click();
    const settings = await program.page(2);
    await expect(settings.getByRole("heading", { name: "一般設定" })).toBeVisible({ timeout: 30_000 });

    await settings.getByRole("button", { name: "ダーク" }).click();
    await expect(settings.locator("html")).toHaveClass(/dark/);
    // Relayed by the program from one web view to the other.
    await expect(launcher.locator("html")).toHaveClass(/dark/);
    await settings.getByRole("slider", { name: "検索結果の最大表示件数" }).fill("12");
    const saved = async () =>
      JSON.parse(
        await readFile(path.join(program.folder, "settings.json"), "utf8").catch(() => "{}"),
      ) as object;
    await expect.poll(saved, { timeout: 20_000 }).toMatchObject({ theme: "dark", max_results: 12 });
  });

  test("a program dropped on the launcher reaches the program with its full path and is registered", async ({
    program,
  }) => {
    const page = await program.page(1);
    await expect(searchField(page)).toBeVisible({ timeout: 60_000 });
    const { folder } = await makeToolFolder(program, ["dropped-tool"]);
    program.droppable.set("dropped-tool.exe", `${folder}\\dropped-tool.exe`);
    await page.evaluate(() => {
      const files = new DataTransfer();
      files.items.add(new File(["MZ"], "dropped-tool.exe"));
      for (const type of ["dragenter", "dragover", "drop"])
        window.dispatchEvent(new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }));
    });
    await expect(page.getByRole("status")).toContainText("1件");
    await searchField(page).fill("dropped");
    await expect(page.getByTestId("result-row").first()).toContainText("dropped-tool");
  });

  test("the page neither leaves its origin nor opens windows of its own", async ({ program }) => {
    const page = await program.page(1);
    await expect(searchField(page)).toBeVisible({ timeout: 60_000 });
    await page.evaluate(() => window.open("https://example.com/popup"));
    await expect.poll(() => program.calls()).toContainEqual("new window https://example.com/popup: handled");
    await page.evaluate(() => {
      location.href = "https://example.com/elsewhere";
    });
    await expect
      .poll(() => program.calls())
      .toContainEqual("navigation of view 1 to https://example.com/elsewhere: cancelled");
    await expect(searchField(page)).toBeVisible();
    expect(page.url()).toBe("https://quillmere.standin/index.html");
  });
});
