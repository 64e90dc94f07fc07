import {
  addTool,
  expect,
  makePersonalMenu,
  makeToolFolder,
  ON_WINDOWS,
  openWindow,
  test,
  THROUGH_EXE,
} from "./bridge";

test.describe("scan folders", () => {
  test("a picked folder is scanned, rescanned and removed", async ({ bridge, page }) => {
    test.skip(
      THROUGH_EXE,
      "the program's folder picker is the system's dialog under Wine, which the test cannot answer as the bridge's is answered",
    );
    const { folder, local, marker } = await makeToolFolder(bridge, ["hello-tool", "world-tool"]);
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "スキャンフォルダ" }).click();
    await expect(page.getByText("フォルダが登録されていません")).toBeVisible();

    // Cancelling the picker changes nothing and says nothing.
    await page.getByRole("button", { name: "+ フォルダ追加" }).click();
    await expect
      .poll(async () => (await bridge.calls()).filter((call) => call.op === "pick-folder").length)
      .toBe(1);
    await expect(page.getByRole("status")).toBeHidden();
    await expect(page.getByText("フォルダが登録されていません")).toBeVisible();

    await bridge.answerFolderPicker(folder);
    await page.getByRole("button", { name: "+ フォルダ追加" }).click();
    await expect(page.getByRole("status")).toHaveText("2 件のアプリを登録しました");
    const card = page.getByTestId("folder-card");
    await expect(card).toHaveCount(1);
    await expect(card).toContainText(folder);
    await expect(card).toContainText(/最終スキャン: \d{4}\/\d{1,2}\/\d{1,2} \d{1,2}:\d{2}:\d{2}/);
    const picks = (await bridge.calls()).filter((call) => call.op === "pick-folder");
    expect(picks.at(-1)?.args).toMatchObject({
      title: "スキャンするフォルダを選択",
      directory: true,
      multiple: false,
    });

    await addTool(local, "third-tool", marker);
    await card.getByRole("button", { name: "未登録のみ追加" }).click();
    await expect(page.getByRole("status")).toHaveText("1 件のアプリが見つかりました");

    // The page's own question, not the web view's: cancelling keeps the folder, the action removes it.
    let engineDialogs = 0;
    page.on("dialog", (dialog) => {
      engineDialogs += 1;
      void dialog.dismiss();
    });
    await card.getByTitle("削除").click();
    const question = page.getByRole("alertdialog", {
      name: "このフォルダと登録されたアプリを削除しますか？",
    });
    await question.getByRole("button", { name: "キャンセル" }).click();
    await expect(question).toBeHidden();
    await expect(card).toHaveCount(1);
    await card.getByTitle("削除").click();
    await question.getByRole("button", { name: "削除" }).click();
    expect(engineDialogs).toBe(0);
    await expect(page.getByRole("status")).toHaveText("フォルダを削除しました");
    await expect(page.getByText("フォルダが登録されていません")).toBeVisible();
    expect(await bridge.call("get_folders")).toEqual([]);
  });

  test("the personal start menu is imported once", async ({ bridge, page }) => {
    // The personal Start Menu of the Windows backend is the Wine prefix's, shared by every test of
    // the run and not under the test's own folder.
    test.skip(
      ON_WINDOWS,
      "the personal menu here is a Linux desktop-entry folder under the test's own data home",
    );
    const applications = await makePersonalMenu(bridge);
    await openWindow(page, bridge, "settings");
    await page.getByRole("tab", { name: "スキャンフォルダ" }).click();

    // Each desktop names its menu as its users know it.
    const menu =
      (await bridge.call<{ kind: string }>("get_session")).kind !== "windows"
        ? "アプリケーションメニュー（個人）"
        : "スタートメニュー（個人）";
    const personal = page.getByRole("button", { name: `${menu}のアプリを一括登録` });
    await expect(personal).toContainText(applications);
    await personal.click();
    await expect(page.getByRole("status")).toHaveText(`「${menu}」から 1 件のアプリを登録しました`);
    const registered = page.getByRole("button", { name: new RegExp(`登録済み.*${applications}`) });
    await expect(registered).toBeDisabled();
    await expect(page.getByTestId("folder-card")).toContainText(applications);
  });
});
