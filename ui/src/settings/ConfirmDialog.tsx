import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";

interface Question {
  text: string;
  action: string;
  answer: (yes: boolean) => void;
}

// The page's own question before something is removed: the web view's confirm box carries the
// engine's title and English buttons. `ask` resolves true when the user chose the action.
export function useConfirm(): [ReactNode, (text: string, action?: string) => Promise<boolean>] {
  const [question, setQuestion] = useState<Question | null>(null);
  const ask = useCallback(
    (text: string, action = "削除") =>
      new Promise<boolean>((resolve) =>
        setQuestion({
          text,
          action,
          answer: (yes) => {
            setQuestion(null);
            resolve(yes);
          },
        }),
      ),
    [],
  );
  const dialog = question ? <ConfirmDialog question={question} /> : null;
  return [dialog, ask];
}

function ConfirmDialog({ question }: { question: Question }) {
  const cancel = useRef<HTMLButtonElement>(null);
  // Enter on a removal should never be the default: the safe answer has the focus.
  useEffect(() => cancel.current?.focus(), []);
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-[#0000004d] p-2 backdrop-blur-[4px]"
      onClick={() => question.answer(false)}
    >
      <div
        role="alertdialog"
        aria-modal="true"
        aria-label={question.text}
        className="flex w-full max-w-[360px] flex-col gap-4 rounded-2xl bg-white p-5 text-sm dark:bg-[#1f2937]"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          if (event.key === "Escape" && !event.nativeEvent.isComposing) {
            event.preventDefault();
            question.answer(false);
          }
        }}
      >
        <p>{question.text}</p>
        <div className="flex justify-end gap-2">
          <button
            ref={cancel}
            type="button"
            onClick={() => question.answer(false)}
            className="rounded-lg border border-[#d1d5db] px-3 py-1.5 text-xs hover:bg-[#f3f4f6] dark:border-[#4b5563] dark:hover:bg-[#374151]"
          >
            キャンセル
          </button>
          <button
            type="button"
            onClick={() => question.answer(true)}
            className="rounded-lg bg-[#ef4444] px-3 py-1.5 text-xs font-medium text-white hover:bg-[#dc2626]"
          >
            {question.action}
          </button>
        </div>
      </div>
    </div>
  );
}
