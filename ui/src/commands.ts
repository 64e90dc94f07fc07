// The commands the page calls, each with the keys of its argument object as the host's command
// table declares them (src/app/commands); a key marked `?` may be left out. `invoke` takes only
// these names and exactly these keys, so the compiler holds every call to this list, and a test of
// the host (tests/app/host/page_commands_test.cpp) holds this list to the table. That test reads
// the interface below as written: each command's arguments stay an object type written out in
// place, or NoArguments.
import type { ItemType, Settings } from "./types";

type NoArguments = Record<string, never>;

export interface PageCommands {
  get_apps: { query: string | null; limit: number };
  get_apps_by_ids: { appIds: string[] };
  get_items_by_type: { itemType: ItemType };
  get_excluded_apps: NoArguments;
  get_excluded_items_by_type: { itemType: ItemType };

  get_folders: NoArguments;
  add_folder: { path: string };
  remove_folder: { folderId: string };
  rescan_folder: { folderId: string; mode: "add_new" | "add_all_except_excluded" };
  get_startmenu_paths: NoArguments;

  get_settings: NoArguments;
  get_trigger_status: NoArguments;
  update_settings: { settings: Settings };
  open_settings_file: NoArguments;

  launch_app: { appId: string };
  launch_app_as_admin: { appId: string };
  open_item: { appId: string };
  open_folder_with: { folderPath: string; program: "explorer" | "wt" | "cmd" };

  register_command: { name: string; cmd: string; admin: boolean; keepOpen: boolean };
  update_command: { appId: string; cmd: string; admin: boolean; keepOpen: boolean };
  get_command_data: { appId: string };
  launch_command: { appId: string };

  delete_app: { appId: string };
  rename_app: { appId: string; newName: string };
  set_tags: { appId: string; tags: string[] };
  exclude_app: { appId: string };
  include_app: { appId: string };
  bulk_exclude_apps: { appIds: string[] };
  bulk_include_apps: { appIds: string[] };
  register_files: { paths: string[] };
  register_items: { paths: string[]; itemType: ItemType };

  set_blur_hide: { enabled: boolean };
  resize_window: { cols: number; totalRows: number; sectionCount: number };
  get_exe_dir: NoArguments;
  set_vibrancy_theme: { dark: boolean };
  get_session: NoArguments;
}

export type CommandName = keyof PageCommands;

// One call: a command's name and its arguments, which may be left out where it takes none.
export type CommandCall = {
  [Name in CommandName]: PageCommands[Name] extends NoArguments
    ? [command: Name, args?: NoArguments]
    : [command: Name, args: PageCommands[Name]];
}[CommandName];
