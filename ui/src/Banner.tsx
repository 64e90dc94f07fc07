import { useCallback, useEffect, useRef, useState } from "react";

export const MESSAGE_MS = 3000;

// A short message that clears itself 3 seconds after being shown; a newer one restarts the clock.
export function useMessage(): [string | null, (text: string) => void] {
  const [message, setMessage] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const show = useCallback((text: string) => {
    if (timer.current) clearTimeout(timer.current);
    setMessage(text);
    timer.current = setTimeout(() => setMessage(null), MESSAGE_MS);
  }, []);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  return [message, show];
}

// The settings window's banner, at the bottom right: the top holds each tab's heading and its
// buttons ("+ 追加"), which a message must never hide.
export function SettingsBanner({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <div
      role="status"
      className="animate-fade-in fixed right-3 bottom-3 z-50 rounded-lg bg-[#1f2937] px-4 py-2 text-sm text-white shadow-lg dark:bg-[#e5e7eb] dark:text-[#111827]"
    >
      {message}
    </div>
  );
}
