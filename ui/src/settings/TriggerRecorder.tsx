import { useEffect, useState } from "react";

// A press another program holds never reaches the page, so the recorder cannot wait for ever.
export const RECORD_TIMEOUT_MS = 10_000;

export const RECORD_TIMED_OUT =
  "キーの入力がないまま時間切れになりました。他のアプリが使っている組み合わせは、押してもここには届きません。別の組み合わせを選んでください。";

// The waiting box of the trigger recorder, shown from the start of a recording; it counts down and
// ends the recording itself when no key came.
export function TriggerRecorder({ onCancel, onTimeout }: { onCancel: () => void; onTimeout: () => void }) {
  const [left, setLeft] = useState(RECORD_TIMEOUT_MS);

  useEffect(() => {
    const deadline = Date.now() + RECORD_TIMEOUT_MS;
    const tick = setInterval(() => setLeft(Math.max(0, deadline - Date.now())), 250);
    const end = setTimeout(onTimeout, RECORD_TIMEOUT_MS);
    return () => {
      clearInterval(tick);
      clearTimeout(end);
    };
    // One countdown per recording: the box is mounted anew for each.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <div className="flex items-center gap-2">
      <div
        data-testid="hotkey-recorder"
        className="flex-1 animate-pulse rounded-lg border-2 border-[#facc15] bg-[#fefce8] px-3 py-2 text-sm text-[#a16207]"
      >
        キーを押してください... (Escでキャンセル)
        <span className="ml-2 text-xs tabular-nums">残り {Math.ceil(left / 1000)} 秒</span>
      </div>
      <button
        type="button"
        onClick={onCancel}
        className="rounded-lg border border-[#d1d5db] bg-white px-3 py-1.5 text-xs hover:border-[#60a5fa] dark:border-[#4b5563] dark:bg-[#1f2937]"
      >
        キャンセル
      </button>
    </div>
  );
}
