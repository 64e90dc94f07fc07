import { useEffect, useState } from "react";

import { useDesktop } from "../desktop";
import { MENU_TEXTS, importAllMenus, readDesktopMenus, type DesktopMenu } from "../desktopMenus";

const TEXT_CLASS = "px-5 py-8 text-center text-sm text-[#9ca3af] dark:text-[#6b7280]";

function importedText(count: number): string {
  return count > 0 ? `${count} 件のアプリを登録しました` : "メニューに登録できるアプリはありませんでした";
}

// What the home grid shows when it has no tile. An empty catalogue is a first start: the desktop's
// menus are offered in one click. A catalogue with items but nothing recent, frequent or pinned only
// waits for typing.
export function EmptyHome({
  catalogueEmpty,
  onImported,
}: {
  catalogueEmpty: boolean;
  // The import ended, with its message for the user; the catalogue may have changed.
  onImported: (message: string) => void;
}) {
  const heading = MENU_TEXTS[useDesktop().kind].heading;
  const [menus, setMenus] = useState<DesktopMenu[]>([]);
  const [importing, setImporting] = useState(false);

  useEffect(() => {
    if (!catalogueEmpty) return;
    let live = true;
    readDesktopMenus()
      .then((offered) => live && setMenus(offered))
      .catch((error) => console.error(error));
    return () => {
      live = false;
    };
  }, [catalogueEmpty]);

  if (!catalogueEmpty) return <div className={TEXT_CLASS}>入力して検索</div>;

  const importMenus = async () => {
    setImporting(true);
    let message: string;
    try {
      message = importedText(await importAllMenus(menus));
    } catch (error) {
      console.error("Failed to add start menu:", error);
      message = "メニューからの登録に失敗しました";
    }
    setImporting(false);
    onImported(message);
  };

  return (
    <div className={`${TEXT_CLASS} flex flex-col items-center gap-3`}>
      <div>フォルダを追加してアプリを登録してください</div>
      {menus.length > 0 && (
        <button
          type="button"
          disabled={importing}
          onClick={() => void importMenus()}
          className="rounded-lg bg-[#3b82f6] px-4 py-2 text-sm font-medium text-white hover:bg-[#2563eb] disabled:cursor-wait disabled:opacity-70"
        >
          {importing ? "登録中..." : heading}
        </button>
      )}
    </div>
  );
}
