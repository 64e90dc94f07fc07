import { useEffect, useRef, useState } from "react";

import { errorText, invoke } from "../backend";
import { SettingsBanner, useMessage } from "../Banner";
import { useConfirm } from "./ConfirmDialog";
import { useDesktop } from "../desktop";
import { TerminalIcon } from "../icons";
import type { AppRecord, CommandData } from "../types";
import { CommandRow } from "./CommandRow";
import { FILTER_INPUT_CLASS, MUTED } from "./controls";
import { filterItems } from "./lists";

// A new command, or the one with this id.
type Editor = { name: string; cmd: string; admin: boolean; keepOpen: boolean } & (
  { mode: "add" } | { mode: "edit"; id: string }
);

const NEW_EDITOR: Editor = { mode: "add", name: "", cmd: "", admin: false, keepOpen: true };

const code = "rounded bg-[#f3f4f6] px-1 font-mono dark:bg-[#374151]";
const field =
  "w-full rounded-lg border border-[#e5e7eb] bg-[#f3f4f6] px-3 py-2 text-sm outline-none focus:border-[#60a5fa] dark:border-[#374151] dark:bg-[#111827]";

// An example script in the desktop's own path syntax.
const PLACEHOLDER = {
  windows: "cd C:\\path\\to\\project\nnpm run build",
  linux: "cd ~/path/to/project\nnpm run build",
} as const;

export function CommandsTab() {
  const desktop = useDesktop().kind;
  const [commands, setCommands] = useState<AppRecord[]>([]);
  const [filter, setFilter] = useState("");
  const [editor, setEditor] = useState<Editor | null>(null);
  const [saving, setSaving] = useState(false);
  const [message, showMessage] = useMessage();
  const [confirmDialog, confirm] = useConfirm();
  const nameField = useRef<HTMLInputElement>(null);
  const editorOpen = editor !== null;

  const fetchCommands = () =>
    invoke<AppRecord[]>("get_items_by_type", { itemType: "command" }).catch((error) => {
      console.error("Failed to load commands:", error);
      return null;
    });
  const load = async () => {
    const list = await fetchCommands();
    if (list) setCommands(list);
  };

  useEffect(() => {
    let live = true;
    void fetchCommands().then((list) => live && list && setCommands(list));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (editorOpen) nameField.current?.focus();
  }, [editorOpen]);

  const run = async (item: AppRecord) => {
    try {
      await invoke("launch_command", { appId: item.id });
    } catch (error) {
      console.error("Failed to run command:", error);
      showMessage(`実行失敗: ${errorText(error)}`);
    }
  };
  const edit = async (item: AppRecord) => {
    try {
      const data = await invoke<CommandData>("get_command_data", { appId: item.id });
      setEditor({
        mode: "edit",
        id: item.id,
        name: item.name,
        cmd: data.cmd,
        admin: data.admin,
        keepOpen: data.keep_open,
      });
    } catch (error) {
      console.error("Failed to load command data:", error);
      showMessage("コマンドの読み込みに失敗しました");
    }
  };
  const remove = async (item: AppRecord) => {
    if (!(await confirm("このコマンドを削除しますか？"))) return;
    try {
      await invoke("delete_app", { appId: item.id });
      setCommands((list) => list.filter((command) => command.id !== item.id));
      showMessage("削除しました");
    } catch (error) {
      console.error("Failed to delete:", error);
    }
  };
  const save = async () => {
    if (!editor) return;
    const name = editor.name.trim();
    if (name === "" || editor.cmd.trim() === "") {
      showMessage("名前とコマンドを入力してください");
      return;
    }
    setSaving(true);
    try {
      if (editor.mode === "add") {
        await invoke("register_command", {
          name,
          cmd: editor.cmd,
          admin: editor.admin,
          keepOpen: editor.keepOpen,
        });
        showMessage("コマンドを登録しました");
      } else {
        await invoke("update_command", {
          appId: editor.id,
          cmd: editor.cmd,
          admin: editor.admin,
          keepOpen: editor.keepOpen,
        });
        const record = commands.find((command) => command.id === editor.id);
        if (record && record.name !== name) await invoke("rename_app", { appId: editor.id, newName: name });
        showMessage("コマンドを更新しました");
      }
      setEditor(null);
      await load();
    } catch (error) {
      console.error("Failed to save command:", error);
      showMessage("保存に失敗しました");
    } finally {
      setSaving(false);
    }
  };

  const listed = filterItems(commands, filter, false);

  return (
    <div className="flex flex-col gap-3">
      <SettingsBanner message={message} />
      {confirmDialog}
      <div className="flex gap-2">
        <input
          value={filter}
          placeholder="コマンドを検索..."
          onChange={(event) => setFilter(event.target.value)}
          className={FILTER_INPUT_CLASS}
        />
        <button
          type="button"
          onClick={() => setEditor(NEW_EDITOR)}
          className="shrink-0 rounded-lg bg-[#3b82f6] px-3 text-xs font-medium text-white hover:bg-[#2563eb]"
        >
          + 追加
        </button>
      </div>
      {commands.length === 0 && filter === "" ? (
        <div
          className={`flex flex-col items-center gap-2 rounded-xl border-2 border-dashed border-[#d1d5db] p-8 text-sm dark:border-[#4b5563] ${MUTED}`}
        >
          <TerminalIcon size={24} />
          「+ 追加」ボタンからコマンドを登録
        </div>
      ) : listed.length > 0 ? (
        <div className="flex max-h-[420px] flex-col gap-1 overflow-y-auto">
          {listed.map((item) => (
            <CommandRow
              key={item.id}
              item={item}
              onRun={() => void run(item)}
              onEdit={() => void edit(item)}
              onDelete={() => void remove(item)}
            />
          ))}
        </div>
      ) : (
        <div className={`py-6 text-center text-sm ${MUTED}`}>
          {filter !== "" ? "該当するコマンドが見つかりません" : "コマンドが登録されていません"}
        </div>
      )}

      {editor && (
        <div
          className="fixed inset-0 z-40 flex items-center justify-center bg-[#0000004d] p-2 backdrop-blur-[4px]"
          onClick={() => !saving && setEditor(null)}
        >
          {/* The dialog never outgrows the window: its fields scroll and the buttons stay in sight,
              however far the command field is dragged open. */}
          <div
            role="dialog"
            className="flex max-h-full w-full max-w-[576px] flex-col gap-3 rounded-2xl bg-white p-5 dark:bg-[#1f2937]"
            onClick={(event) => event.stopPropagation()}
            onKeyDown={(event) => {
              if (event.key === "Escape" && !saving && !event.nativeEvent.isComposing) {
                event.preventDefault();
                setEditor(null);
              }
            }}
          >
            <h3 className="shrink-0 text-base font-semibold">
              {editor.mode === "add" ? "コマンドを追加" : "コマンドを編集"}
            </h3>
            <div
              data-testid="editor-fields"
              className="-mx-1 flex min-h-0 flex-col gap-2 overflow-y-auto px-1"
            >
              <label className="flex flex-col gap-1 text-sm">
                名前
                <input
                  ref={nameField}
                  value={editor.name}
                  placeholder="例: プロジェクトをビルド"
                  onChange={(event) => setEditor({ ...editor, name: event.target.value })}
                  className={field}
                />
              </label>
              <label className="flex flex-col gap-1 text-sm">
                <span>
                  コマンド（1行1コマンド、空行・<code className={code}>::</code> /{" "}
                  <code className={code}>REM</code> で始まる行はスキップ）
                </span>
                <textarea
                  rows={8}
                  spellCheck={false}
                  value={editor.cmd}
                  placeholder={PLACEHOLDER[desktop]}
                  onChange={(event) => setEditor({ ...editor, cmd: event.target.value })}
                  className={`${field} resize-y font-mono`}
                />
                {desktop === "linux" ? (
                  <span className={`text-[10px] ${MUTED}`}>
                    内部では端末の <code className={code}>sh</code> で1行ずつ順次実行されます
                  </span>
                ) : (
                  <span className={`text-[10px] ${MUTED}`}>
                    内部では <code className={code}>cmd.exe</code> で <code className={code}>&amp;&amp;</code>{" "}
                    区切りで順次実行されます
                  </span>
                )}
              </label>
              <div className="flex gap-4 text-sm">
                <label className="flex items-center gap-2">
                  <input
                    type="checkbox"
                    checked={editor.admin}
                    onChange={(event) => setEditor({ ...editor, admin: event.target.checked })}
                  />
                  管理者として実行
                </label>
                <label className="flex items-center gap-2">
                  <input
                    type="checkbox"
                    checked={editor.keepOpen}
                    onChange={(event) => setEditor({ ...editor, keepOpen: event.target.checked })}
                  />
                  実行後もウィンドウを閉じない
                </label>
              </div>
            </div>
            <div className="flex shrink-0 justify-end gap-2">
              <button
                type="button"
                disabled={saving}
                onClick={() => setEditor(null)}
                className="rounded-lg bg-[#e5e7eb] px-4 py-2 text-sm disabled:opacity-50 dark:bg-[#374151]"
              >
                キャンセル
              </button>
              <button
                type="button"
                disabled={saving}
                onClick={() => void save()}
                className="rounded-lg bg-[#3b82f6] px-4 py-2 text-sm text-white hover:bg-[#2563eb] disabled:opacity-50"
              >
                {saving ? "保存中..." : "保存"}
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
