import { useEffect, useRef, useState, type ReactNode } from "react";

import { emit, invoke } from "../backend";
import { DEFAULT_SECTIONS, DEFAULT_SETTINGS, type SectionConfig, type Settings } from "../types";
import { MUTED, Switch } from "./controls";
import { displayHotkey, isKeyCombination, recordKey } from "./hotkey";
import { gridSize, mergeEdits, refusedTrigger, type EditableMember } from "./generalSave";
import { useDesktop } from "../desktop";
import { MAX_RESULTS_RANGE, PINNED_COLUMNS_RANGE, PINNED_ROWS_RANGE } from "../settingsRanges";
import { WaylandTriggerNote } from "./WaylandTriggerNote";
import { RECORD_TIMED_OUT, TriggerRecorder } from "./TriggerRecorder";
import { TriggerStatusNote } from "./TriggerStatusNote";
import type { TriggerStatus } from "./triggerStatus";

export const SAVE_DELAY_MS = 300;

const SECTION_NAMES: Record<string, string> = { recent: "最近使った", frequent: "よく使う", pinned: "固定" };

function Title({ children }: { children: ReactNode }) {
  return <div className="text-sm font-medium">{children}</div>;
}

function Choice({
  active,
  onClick,
  children,
  small = false,
}: {
  active: boolean;
  onClick: () => void;
  children: ReactNode;
  small?: boolean;
}) {
  const size = small ? "px-3 py-1.5 text-xs" : "px-4 py-2 text-sm";
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={onClick}
      className={`rounded-lg border ${size} ${
        active
          ? "border-[#3b82f6] bg-[#3b82f6] text-white"
          : "border-[#d1d5db] bg-white hover:border-[#60a5fa] dark:border-[#4b5563] dark:bg-[#1f2937]"
      }`}
    >
      {children}
    </button>
  );
}

function Slider({
  label,
  value,
  min,
  max,
  onChange,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (value: number) => void;
}) {
  return (
    <div>
      <Title>
        {label}
        {value}
      </Title>
      <input
        type="range"
        aria-label={label.replace(/: $/, "")}
        min={min}
        max={max}
        step={1}
        value={value}
        onChange={(event) => onChange(Number.parseInt(event.target.value, 10))}
        className="mt-1 w-full accent-[#3b82f6]"
      />
    </div>
  );
}

export function GeneralTab({ onThemeChange }: { onThemeChange: (theme: string) => void }) {
  const [settings, setSettings] = useState<Settings>(DEFAULT_SETTINGS);
  const [loaded, setLoaded] = useState(false);
  const [recording, setRecording] = useState(false);
  const [recordTimedOut, setRecordTimedOut] = useState(false);
  const [triggerStatus, setTriggerStatus] = useState<TriggerStatus | null>(null);
  // Bumped by every trigger the user picks: a report read before that no longer describes it.
  const triggerEdits = useRef(0);
  const saveTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The tab's own values, read by saves that run after later edits.
  const latest = useRef<Settings>(DEFAULT_SETTINGS);
  // Only the members edited here are laid over the file's current content, so that a change the
  // launcher made meanwhile (its pinned items) survives this tab's saves and announcements.
  const edited = useRef(new Set<EditableMember>());
  const lastRead = useRef<Settings>(DEFAULT_SETTINGS);
  // One read-merge-write at a time: a grid change must be on file before the next one re-lays it out.
  const queue = useRef<Promise<void>>(Promise.resolve());

  // `edits`: the count when the save that asks began, so that a trigger picked meanwhile wins.
  const readTriggerStatus = async (edits: number) => {
    try {
      const status = await invoke<TriggerStatus>("get_trigger_status");
      if (edits === triggerEdits.current) setTriggerStatus(status);
    } catch (error) {
      console.error("Failed to read the trigger status:", error);
    }
  };

  useEffect(() => {
    let live = true;
    invoke<TriggerStatus>("get_trigger_status")
      .then((status) => live && setTriggerStatus(status))
      .catch((error: unknown) => console.error("Failed to read the trigger status:", error));
    invoke<Settings>("get_settings")
      .then((read) => {
        if (!live) return;
        const shown = { ...read, sections: read.sections?.length ? read.sections : DEFAULT_SECTIONS };
        lastRead.current = read;
        latest.current = shown;
        setSettings(shown);
      })
      .catch(() => {})
      .finally(() => live && setLoaded(true));
    return () => {
      live = false;
    };
  }, []);

  const show = (next: Settings) => {
    latest.current = next;
    setSettings(next);
  };

  const readFile = async (): Promise<Settings | null> => {
    try {
      lastRead.current = await invoke<Settings>("get_settings");
      return lastRead.current;
    } catch {
      return null;
    }
  };

  const merged = async () =>
    mergeEdits((await readFile()) ?? lastRead.current, latest.current, edited.current);

  const enqueue = (job: () => Promise<void>) => {
    // Every job handles its own failures, so the chain never rejects.
    queue.current = queue.current.then(job);
  };

  const announce = (next: Settings) => {
    emit("settings-changed", next).catch((error) => console.error(error));
  };

  const save = async (next: Settings, failurePrefix: string | null) => {
    const edits = triggerEdits.current;
    try {
      await invoke("update_settings", { settings: next });
      await readTriggerStatus(edits);
      return;
    } catch (error) {
      if (failurePrefix) console.error(failurePrefix, error);
      else console.error(error);
      await readTriggerStatus(edits);
      const file = await readFile();
      const trigger = file ? refusedTrigger(next, file) : null;
      // Only while the user has not picked another trigger since.
      if (!file || trigger === null || latest.current.hotkey !== trigger) return;
      // The page goes on with the trigger in force, so that later saves do not carry the refused one.
      show({ ...latest.current, hotkey: file.hotkey });
      announce(mergeEdits(file, latest.current, edited.current));
    }
  };

  const update = (change: Partial<Settings>, saveNow = false) => {
    show({ ...latest.current, ...change });
    for (const key of Object.keys(change)) edited.current.add(key as EditableMember);
    if ("hotkey" in change) {
      triggerEdits.current += 1;
      setTriggerStatus((status) => status && { ...status, refused: null });
      setRecordTimedOut(false);
    }
    enqueue(async () => {
      const next = await merged();
      announce(next);
      if (saveNow) await save(next, null);
    });
    if (saveTimer.current) clearTimeout(saveTimer.current);
    // A save still pending when the tab closes runs all the same.
    saveTimer.current = setTimeout(() => {
      saveTimer.current = null;
      enqueue(async () => save(await merged(), "Failed to save settings:"));
    }, SAVE_DELAY_MS);
  };

  useEffect(() => {
    if (!recording) return;
    const onKey = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      const outcome = recordKey({
        key: event.key,
        code: event.code,
        ctrlKey: event.ctrlKey,
        altKey: event.altKey,
        shiftKey: event.shiftKey,
        metaKey: event.metaKey,
        altGraph: event.getModifierState("AltGraph"),
      });
      if (outcome.kind === "cancel") setRecording(false);
      else if (outcome.kind === "record") {
        setRecording(false);
        update({ hotkey: outcome.hotkey });
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  });

  const startRecording = () => {
    setRecordTimedOut(false);
    setRecording(true);
  };

  const desktop = useDesktop();
  if (!loaded) return null;

  const { columns, rows } = gridSize(settings);
  const combination = isKeyCombination(settings.hotkey);
  const sections = settings.sections;
  const moveSection = (from: number, to: number) => {
    const next: SectionConfig[] = [...sections];
    const [entry] = next.splice(from, 1);
    next.splice(to, 0, entry);
    update({ sections: next });
  };

  return (
    <div className="flex flex-col gap-6">
      <h2 className="text-lg font-semibold">一般設定</h2>

      <div className="flex items-center justify-between gap-4">
        <button
          type="button"
          className="text-left"
          onClick={() => update({ autostart: !settings.autostart })}
        >
          <Title>起動時に自動実行</Title>
          <div className={`text-xs ${MUTED}`}>システム起動時に自動的に起動</div>
        </button>
        <Switch
          label="起動時に自動実行"
          on={settings.autostart}
          onToggle={() => update({ autostart: !settings.autostart })}
        />
      </div>

      <div>
        <Title>テーマ</Title>
        <div className="mt-2 flex gap-2">
          {(
            [
              ["system", "システム"],
              ["light", "ライト"],
              ["dark", "ダーク"],
            ] as const
          ).map(([theme, label]) => (
            <Choice
              key={theme}
              active={settings.theme === theme}
              onClick={() => {
                update({ theme });
                onThemeChange(theme);
              }}
            >
              {label}
            </Choice>
          ))}
        </div>
      </div>

      <div className="flex flex-col gap-4">
        <Slider
          label="検索結果の最大表示件数: "
          value={settings.max_results}
          min={MAX_RESULTS_RANGE.least}
          max={MAX_RESULTS_RANGE.most}
          onChange={(value) => update({ max_results: value })}
        />
        <Slider
          label="固定エリア 列数: "
          value={columns}
          min={PINNED_COLUMNS_RANGE.least}
          max={PINNED_COLUMNS_RANGE.most}
          onChange={(c) => update({ pinned_columns: c }, true)}
        />
        <Slider
          label="固定エリア 行数: "
          value={rows}
          min={PINNED_ROWS_RANGE.least}
          max={PINNED_ROWS_RANGE.most}
          onChange={(r) => update({ pinned_rows: r }, true)}
        />
      </div>

      <div>
        <Title>登録可能なファイル拡張子</Title>
        <div className={`mb-2 text-xs ${MUTED}`}>
          カンマ区切りで拡張子を指定（ドロップ時にフィルタリング）
        </div>
        <input
          value={settings.file_extensions}
          placeholder="txt,json,md,csv,pdf,docx,xlsx"
          aria-label="登録可能なファイル拡張子"
          onChange={(event) => update({ file_extensions: event.target.value })}
          className="w-full rounded-lg border border-[#e5e7eb] bg-[#f3f4f6] px-3 py-2 text-sm outline-none focus:border-[#60a5fa] dark:border-[#374151] dark:bg-[#1f2937]"
        />
      </div>

      <div>
        <Title>表示セクション</Title>
        <div className={`mb-2 text-xs ${MUTED}`}>表示/非表示を切り替え、矢印で順序を変更</div>
        <div className="flex flex-col gap-1">
          {sections.map((section, index) => (
            <div
              key={section.id}
              data-testid="section-row"
              className="flex items-center gap-3 rounded-lg border border-[#e5e7eb] bg-[#f9fafb] px-3 py-2 dark:border-[#374151] dark:bg-[#1f293780]"
            >
              <div className="flex flex-col">
                <button
                  type="button"
                  aria-label="上へ"
                  disabled={index === 0}
                  onClick={() => moveSection(index, index - 1)}
                  className="disabled:opacity-25"
                >
                  <svg
                    width={12}
                    height={12}
                    viewBox="0 0 24 24"
                    fill="none"
                    stroke="currentColor"
                    strokeWidth={3}
                  >
                    <path d="m18 15-6-6-6 6" />
                  </svg>
                </button>
                <button
                  type="button"
                  aria-label="下へ"
                  disabled={index === sections.length - 1}
                  onClick={() => moveSection(index, index + 1)}
                  className="disabled:opacity-25"
                >
                  <svg
                    width={12}
                    height={12}
                    viewBox="0 0 24 24"
                    fill="none"
                    stroke="currentColor"
                    strokeWidth={3}
                  >
                    <path d="m6 9 6 6 6-6" />
                  </svg>
                </button>
              </div>
              <span className="flex-1 text-sm">{SECTION_NAMES[section.id] ?? section.id}</span>
              <Switch
                small
                label={SECTION_NAMES[section.id] ?? section.id}
                on={section.visible}
                onToggle={() =>
                  update({
                    sections: sections.map((entry, i) =>
                      i === index ? { ...entry, visible: !entry.visible } : entry,
                    ),
                  })
                }
              />
            </div>
          ))}
        </div>
      </div>

      <div>
        <Title>ホットキー</Title>
        <div className="mt-2 flex gap-2">
          <Choice small active={!combination} onClick={() => combination && update({ hotkey: "Control" })}>
            ダブルタップ
          </Choice>
          <Choice small active={combination} onClick={() => !combination && startRecording()}>
            キー組み合わせ
          </Choice>
        </div>
        <div className="mt-3">
          {recording ? (
            <TriggerRecorder
              onCancel={() => setRecording(false)}
              onTimeout={() => {
                setRecording(false);
                setRecordTimedOut(true);
              }}
            />
          ) : combination ? (
            <div className="flex flex-col gap-2">
              <div className={`text-xs ${MUTED}`}>
                設定されたキー組み合わせでランチャーが表示/非表示されます
              </div>
              <div className="flex items-center gap-2">
                <code
                  data-testid="hotkey-combination"
                  className="rounded-lg bg-[#f3f4f6] px-3 py-1.5 font-mono text-sm dark:bg-[#1f2937]"
                >
                  {displayHotkey(settings.hotkey)}
                </code>
                <Choice small active={false} onClick={startRecording}>
                  変更
                </Choice>
              </div>
            </div>
          ) : (
            <div className="flex flex-col gap-2">
              <div className={`text-xs ${MUTED}`}>
                選択したキーを素早く2回押すとランチャーが表示/非表示されます
              </div>
              <div className="flex gap-2">
                {(
                  [
                    ["Control", "Ctrl × 2"],
                    ["Alt", "Alt × 2"],
                    ["Shift", "Shift × 2"],
                  ] as const
                ).map(([key, label]) => (
                  <Choice
                    small
                    key={key}
                    active={settings.hotkey === key}
                    onClick={() => update({ hotkey: key })}
                  >
                    {label}
                  </Choice>
                ))}
              </div>
            </div>
          )}
        </div>
        {!recording && <TriggerStatusNote status={triggerStatus} shown={settings.hotkey} />}
        {recordTimedOut && !recording && (
          <div data-testid="recorder-timed-out" className="mt-2 text-xs text-[#a16207] dark:text-[#fcd34d]">
            {RECORD_TIMED_OUT}
          </div>
        )}
        <WaylandTriggerNote desktop={desktop} />
      </div>

      <div className="flex items-center justify-between">
        <span className={`text-xs ${MUTED}`}>設定は自動的に保存されます</span>
        <button
          type="button"
          className="text-xs text-[#3b82f6] dark:text-[#60a5fa]"
          onClick={() => invoke("open_settings_file").catch(() => {})}
        >
          settings.json を開く
        </button>
      </div>
    </div>
  );
}
