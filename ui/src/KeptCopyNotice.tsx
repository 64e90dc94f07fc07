import { useEffect, useState } from "react";

import { listen } from "./backend";

type KeptCopy = { copy: string };

function fileName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}

// The back end replaced a settings file it could not read and kept its bytes beside it. The user is
// told once, where the copy is, and the notice stays until it is closed: it is easy to miss otherwise.
export function KeptCopyNotice() {
  const [copy, setCopy] = useState<string | null>(null);
  useEffect(() => listen<KeptCopy>("settings-file-kept", (payload) => setCopy(payload.copy)), []);
  if (copy === null) return null;
  return (
    <div
      role="alert"
      title={copy}
      className="fixed inset-x-3 bottom-3 z-50 flex items-start gap-3 rounded-lg bg-[#7c2d12] px-4 py-2 text-sm text-white shadow-lg dark:bg-[#fed7aa] dark:text-[#431407]"
    >
      <p className="flex-1 break-all">
        設定ファイルを読み込めなかったため、元の内容を「{fileName(copy)}」として同じフォルダーに保存しました。
      </p>
      <button type="button" className="shrink-0 underline" onClick={() => setCopy(null)}>
        閉じる
      </button>
    </div>
  );
}
