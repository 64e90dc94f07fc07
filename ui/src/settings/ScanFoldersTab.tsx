import { useCallback, useEffect, useState } from "react";

import { invoke, pickFolder } from "../backend";
import { SettingsBanner, useMessage } from "../Banner";
import { useConfirm } from "./ConfirmDialog";
import { useDesktop } from "../desktop";
import { MENU_TEXTS, importMenu, readDesktopMenus, type DesktopMenu } from "../desktopMenus";
import { CheckIcon, TrashIcon, UserIcon, UsersIcon } from "../icons";
import type { AddFolderResult, Folder } from "../types";
import { MUTED } from "./controls";
import { formatScanTime } from "./lists";
import { pickerStartFolder, readLastPicked, rememberLastPicked } from "./pickerStart";

export function isRegistered(folders: readonly Folder[], path: string): boolean {
  const lower = path.toLowerCase();
  return folders.some((folder) => folder.path.toLowerCase() === lower);
}

function fetchFolders() {
  return invoke<Folder[]>("get_folders").catch((error) => {
    console.error("Failed to load folders:", error);
    return null;
  });
}

function withFolder(folders: Folder[], folder: Folder): Folder[] {
  return folders.some((known) => known.id === folder.id) ? folders : [...folders, folder];
}

export function ScanFoldersTab() {
  const menu = MENU_TEXTS[useDesktop().kind];
  const [folders, setFolders] = useState<Folder[]>([]);
  const [rescanning, setRescanning] = useState<string | null>(null);
  const [menus, setMenus] = useState<DesktopMenu[]>([]);
  const [importing, setImporting] = useState<string | null>(null);
  const [message, showMessage] = useMessage();
  const [confirmDialog, confirm] = useConfirm();

  const loadFolders = useCallback(async () => {
    const list = await fetchFolders();
    if (list) setFolders(list);
  }, []);

  useEffect(() => {
    let live = true;
    void fetchFolders().then((list) => live && list && setFolders(list));
    readDesktopMenus()
      .then((offered) => live && setMenus(offered))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);

  const importStartMenu = async (offered: DesktopMenu) => {
    setImporting(offered.label);
    try {
      const added = await importMenu(offered);
      setFolders((known) => withFolder(known, added.folder));
      await loadFolders();
      showMessage(`「${offered.label}」から ${added.app_count} 件のアプリを登録しました`);
    } catch (error) {
      console.error("Failed to add start menu:", error);
      showMessage("追加に失敗しました");
    } finally {
      setImporting(null);
    }
  };

  const addFolder = async () => {
    const dataFolder = await invoke<string>("get_exe_dir").catch(() => null);
    const defaultPath = pickerStartFolder(readLastPicked(window.localStorage), dataFolder);
    let chosen: string | null;
    try {
      chosen = await pickFolder({ title: "スキャンするフォルダを選択", defaultPath });
    } catch (error) {
      console.error("Failed to add folder:", error);
      showMessage("フォルダの追加に失敗しました");
      return;
    }
    if (chosen === null) return;
    rememberLastPicked(window.localStorage, chosen);
    try {
      const added = await invoke<AddFolderResult>("add_folder", { path: chosen });
      setFolders((known) => withFolder(known, added.folder));
      await loadFolders();
      showMessage(`${added.app_count} 件のアプリを登録しました`);
    } catch (error) {
      console.error("Failed to add folder:", error);
      showMessage("フォルダの追加に失敗しました");
    }
  };

  const removeFolder = async (folder: Folder) => {
    if (!(await confirm("このフォルダと登録されたアプリを削除しますか？"))) return;
    try {
      await invoke("remove_folder", { folderId: folder.id });
      await loadFolders();
      showMessage("フォルダを削除しました");
    } catch (error) {
      console.error("Failed to remove folder:", error);
    }
  };

  const rescan = async (folder: Folder, mode: "add_new" | "add_all_except_excluded") => {
    setRescanning(folder.id);
    try {
      const found = await invoke<unknown[]>("rescan_folder", { folderId: folder.id, mode });
      await loadFolders();
      showMessage(`${found.length} 件のアプリが見つかりました`);
    } catch (error) {
      console.error("Failed to rescan:", error);
      showMessage("再スキャンに失敗しました");
    } finally {
      setRescanning(null);
    }
  };

  const startMenuButton = (offered: DesktopMenu) => {
    const { label, path, allUsers } = offered;
    const registered = isRegistered(folders, path);
    const title = registered ? "登録済み" : importing === label ? "登録中..." : `${label}のアプリを一括登録`;
    return (
      <button
        key={label}
        type="button"
        disabled={importing !== null || registered}
        onClick={() => void importStartMenu(offered)}
        className={`flex w-full items-center gap-3 rounded-xl border p-3 text-left ${
          registered
            ? "border-[#bbf7d0] bg-[#f0fdf4] opacity-70 dark:border-[#14532d] dark:bg-[#14532d33]"
            : "border-[#bfdbfe] bg-[#eff6ff] hover:bg-[#dbeafe] dark:border-[#1e3a8a] dark:bg-[#1e3a8a33] dark:hover:bg-[#1e3a8a55]"
        } disabled:cursor-not-allowed`}
      >
        <div
          className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg text-white ${
            registered ? "bg-[#22c55e]" : allUsers ? "bg-[#3b82f6]" : "bg-[#6366f1]"
          }`}
        >
          {registered ? <CheckIcon size={18} /> : allUsers ? <UsersIcon size={18} /> : <UserIcon size={18} />}
        </div>
        <div className="min-w-0 flex-1">
          <div className="text-sm font-medium">{title}</div>
          <div className={`truncate text-[10px] ${MUTED}`}>{path}</div>
        </div>
      </button>
    );
  };

  const smallButton =
    "rounded-md bg-[#e5e7eb] px-2 py-1 text-xs font-medium hover:bg-[#d1d5db] disabled:opacity-50 dark:bg-[#374151] dark:hover:bg-[#4b5563]";

  return (
    <div className="flex flex-col gap-6">
      <SettingsBanner message={message} />
      {confirmDialog}
      {menus.length > 0 && (
        <div>
          <h2 className="text-lg font-semibold">{menu.heading}</h2>
          <div className={`mb-3 text-xs ${MUTED}`}>{menu.description}</div>
          <div className="flex flex-col gap-2">{menus.map(startMenuButton)}</div>
        </div>
      )}

      <div>
        <div className="mb-3 flex items-center justify-between">
          <h2 className="text-lg font-semibold">フォルダ管理</h2>
          <button
            type="button"
            onClick={() => void addFolder()}
            className="rounded-lg bg-[#3b82f6] px-3 py-1.5 text-sm font-medium text-white hover:bg-[#2563eb]"
          >
            + フォルダ追加
          </button>
        </div>
        {folders.length === 0 ? (
          <div className={`py-4 text-center text-sm ${MUTED}`}>フォルダが登録されていません</div>
        ) : (
          <div className="flex flex-col gap-2">
            {folders.map((folder) => (
              <div
                key={folder.id}
                data-testid="folder-card"
                className="rounded-xl border border-[#e5e7eb] bg-[#f3f4f6cc] p-3 dark:border-[#374151] dark:bg-[#1f2937cc]"
              >
                <div className="flex items-start gap-2">
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-sm font-medium" title={folder.path}>
                      {folder.path}
                    </div>
                    <div className={`text-xs ${MUTED}`}>
                      最終スキャン: {formatScanTime(folder.last_scanned)}
                    </div>
                  </div>
                  <button
                    type="button"
                    title="削除"
                    onClick={() => void removeFolder(folder)}
                    className={`rounded-md p-1 hover:text-[#ef4444] ${MUTED}`}
                  >
                    <TrashIcon size={16} />
                  </button>
                </div>
                <div className="mt-2 flex gap-2">
                  <button
                    type="button"
                    className={smallButton}
                    disabled={rescanning === folder.id}
                    onClick={() => void rescan(folder, "add_new")}
                  >
                    {rescanning === folder.id ? "スキャン中..." : "未登録のみ追加"}
                  </button>
                  <button
                    type="button"
                    className={smallButton}
                    disabled={rescanning === folder.id}
                    onClick={() => void rescan(folder, "add_all_except_excluded")}
                  >
                    除外以外を再取得
                  </button>
                </div>
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
