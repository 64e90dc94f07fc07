// The desktop's menus of applications as the page offers them for import: the settings page's
// folder tab lists each on its own, the launcher's first start imports them all in one click. Both
// take the menus, their names and the import from here.
import { invoke } from "./backend";
import { askDesktop, type DesktopKind } from "./desktop";
import type { AddFolderResult, StartMenuPaths } from "./types";

// Each desktop's menu, by the name its users know it by.
export const MENU_TEXTS = {
  windows: {
    allUsers: "スタートメニュー（全ユーザー）",
    currentUser: "スタートメニュー（個人）",
    heading: "スタートメニューから登録",
    description: "Windowsのスタートメニューに登録されたアプリを一括で取り込みます",
  },
  linux: {
    allUsers: "アプリケーションメニュー（全ユーザー）",
    currentUser: "アプリケーションメニュー（個人）",
    heading: "アプリケーションメニューから登録",
    description: "アプリケーションメニューに表示されるアプリ（Flatpak・Snap を含む）を一括で取り込みます",
  },
} as const;

export interface DesktopMenu {
  label: string;
  path: string;
  allUsers: boolean;
}

// The menus this machine has, the one for all users first.
export function desktopMenus(paths: StartMenuPaths, kind: DesktopKind): DesktopMenu[] {
  const texts = MENU_TEXTS[kind];
  const menus: DesktopMenu[] = [];
  if (paths.all_users) menus.push({ label: texts.allUsers, path: paths.all_users, allUsers: true });
  if (paths.current_user) menus.push({ label: texts.currentUser, path: paths.current_user, allUsers: false });
  return menus;
}

export async function readDesktopMenus(): Promise<DesktopMenu[]> {
  const paths = await invoke<StartMenuPaths>("get_startmenu_paths");
  return desktopMenus(paths, (await askDesktop()).kind);
}

// Stores the menu's folder and scans it; a menu imported already answers its folder and count again.
export function importMenu(menu: DesktopMenu): Promise<AddFolderResult> {
  return invoke<AddFolderResult>("add_folder", { path: menu.path });
}

// Imports every menu in turn and answers how many applications they brought. The first failure
// ends the import; the menus imported before it stay.
export async function importAllMenus(menus: readonly DesktopMenu[]): Promise<number> {
  let count = 0;
  for (const menu of menus) count += (await importMenu(menu)).app_count;
  return count;
}
