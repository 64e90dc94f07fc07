// Records as the back end sends them: members keep their snake_case names.

export type ItemType = "app" | "command" | "file" | "folder";

export interface AppRecord {
  id: string;
  name: string;
  exe_path: string;
  folder_id: string;
  icon_cache_path: string | null;
  tags: string[];
  launch_count: number;
  last_launched: number | null;
  is_excluded: boolean;
  is_renamed: boolean;
  created_at: number;
  item_type?: string | null;
  icon_base64: string | null;
}

export interface Folder {
  id: string;
  path: string;
  added_at: number;
  last_scanned: number | null;
}

export type SectionId = "recent" | "frequent" | "pinned";

export interface SectionConfig {
  id: string;
  visible: boolean;
}

export type RegisteredItem =
  string | { path: string; type?: string; name?: string | null; tags?: string[] | null };

export type Theme = "system" | "light" | "dark";

export interface Settings {
  hotkey: string;
  autostart: boolean;
  theme: string;
  max_results: number;
  file_extensions: string;
  registered_items: RegisteredItem[];
  pinned_items: string[];
  sections: SectionConfig[];
  pinned_columns: number;
  pinned_rows: number;
  excluded_patterns?: string[];
  debug_log: boolean;
  [other: string]: unknown;
}

export interface CommandData {
  cmd: string;
  admin: boolean;
  keep_open: boolean;
}

export interface StartMenuPaths {
  all_users: string | null;
  current_user: string | null;
}

export interface AddFolderResult {
  folder: Folder;
  app_count: number;
}

export const DEFAULT_SECTIONS: SectionConfig[] = [
  { id: "recent", visible: true },
  { id: "frequent", visible: true },
  { id: "pinned", visible: true },
];

export const DEFAULT_SETTINGS: Settings = {
  hotkey: "Control",
  autostart: false,
  theme: "system",
  max_results: 8,
  file_extensions: "txt,json,md,csv,html,xml,pdf,docx,xlsx,pptx,doc,xls,ppt",
  registered_items: [],
  pinned_items: [],
  sections: DEFAULT_SECTIONS,
  pinned_columns: 9,
  pinned_rows: 2,
  debug_log: false,
};
