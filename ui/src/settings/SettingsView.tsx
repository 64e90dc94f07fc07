import { useState } from "react";

import { AppsTab } from "./AppsTab";
import { CommandsTab } from "./CommandsTab";
import { GeneralTab } from "./GeneralTab";
import { ItemListTab } from "./ItemListTab";
import { ScanFoldersTab } from "./ScanFoldersTab";

const TABS = [
  { id: "general", label: "一般" },
  { id: "folders", label: "スキャンフォルダ" },
  { id: "apps", label: "アプリ" },
  { id: "files", label: "ファイル" },
  { id: "registered_folders", label: "フォルダ" },
  { id: "commands", label: "コマンド" },
] as const;

type TabId = (typeof TABS)[number]["id"];

export function SettingsView({ onThemeChange }: { onThemeChange: (theme: string) => void }) {
  const [tab, setTab] = useState<TabId>("general");
  return (
    <div className="flex h-full w-full bg-white text-[#111827] dark:bg-[#111827] dark:text-[#f3f4f6]">
      <nav className="flex w-40 shrink-0 flex-col gap-[2px] border-r border-[#e5e7eb80] p-2 dark:border-[#37415180]">
        {TABS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setTab(id)}
            className={`w-full rounded-lg px-3 py-2 text-left text-sm ${
              tab === id
                ? "bg-[#3b82f61a] font-medium text-[#2563eb] dark:text-[#60a5fa]"
                : "text-[#4b5563] hover:bg-[#6b72801a] dark:text-[#9ca3af]"
            }`}
          >
            {label}
          </button>
        ))}
      </nav>
      <main className="min-w-0 flex-1 overflow-y-auto p-5">
        {tab === "general" && <GeneralTab onThemeChange={onThemeChange} />}
        {tab === "folders" && <ScanFoldersTab />}
        {tab === "apps" && <AppsTab />}
        {tab === "files" && (
          <ItemListTab itemType="file" label="ファイル" dropHint="ファイルをドロップして登録" />
        )}
        {tab === "registered_folders" && (
          <ItemListTab itemType="folder" label="フォルダ" dropHint="フォルダをドロップして登録" />
        )}
        {tab === "commands" && <CommandsTab />}
      </main>
    </div>
  );
}
