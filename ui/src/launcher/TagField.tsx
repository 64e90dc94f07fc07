import { useLayoutEffect, useRef } from "react";

export const TAG_INPUT_CLASS =
  "rounded border border-[#d1d5db] bg-[#f3f4f6] px-2 py-1 text-xs text-[#111827] outline-none focus:border-[#60a5fa] dark:border-[#4b5563] dark:bg-[#374151] dark:text-[#f3f4f6]";
export const SAVE_BUTTON_CLASS = "rounded bg-[#3b82f6] px-3 py-1 text-xs text-white hover:bg-[#2563eb]";

// The comma-separated tag field: focused when it appears, Enter saves, Escape cancels. Its keys stay
// here so that the search field never sees them.
export function TagField({
  value,
  onChange,
  onSave,
  onCancel,
  className = "",
}: {
  value: string;
  onChange: (text: string) => void;
  onSave: () => void;
  onCancel?: () => void;
  className?: string;
}) {
  const ref = useRef<HTMLInputElement>(null);
  // Focused as it appears, before anything that runs after the click that opened it.
  useLayoutEffect(() => ref.current?.focus(), []);
  return (
    <input
      ref={ref}
      value={value}
      placeholder="タグをカンマ区切りで入力"
      className={`${TAG_INPUT_CLASS} ${className}`}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.nativeEvent.isComposing || event.keyCode === 229) return;
        if (event.key === "Enter") {
          event.preventDefault();
          onSave();
        } else if (event.key === "Escape" && onCancel) {
          event.preventDefault();
          onCancel();
        }
      }}
    />
  );
}
