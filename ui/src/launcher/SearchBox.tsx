import type { KeyboardEvent, RefObject } from "react";

import { CrossIcon, SearchIcon } from "../icons";

export function SearchBox({
  value,
  onChange,
  onKeyDown,
  onClear,
  inputRef,
}: {
  value: string;
  onChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  onClear: () => void;
  inputRef?: RefObject<HTMLInputElement | null>;
}) {
  return (
    <div className="flex items-center gap-2 py-4 pr-12 pl-5">
      <SearchIcon size={20} className="shrink-0 text-[#9ca3af] dark:text-[#6b7280]" />
      <input
        ref={inputRef}
        autoFocus
        value={value}
        placeholder="アプリを検索..."
        spellCheck={false}
        autoComplete="off"
        className="min-w-0 flex-1 bg-transparent text-lg leading-7 text-[#111827] outline-none placeholder:text-[#9ca3af] dark:text-[#f3f4f6] dark:placeholder:text-[#6b7280]"
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {value !== "" && (
        <button
          type="button"
          tabIndex={-1}
          aria-label="クリア"
          onClick={onClear}
          className="rounded-md p-1 text-[#9ca3af] hover:bg-[#6b72801a] hover:text-[#4b5563] dark:text-[#6b7280] dark:hover:bg-[#9ca3af1a] dark:hover:text-[#d1d5db]"
        >
          <CrossIcon size={16} />
        </button>
      )}
    </div>
  );
}
