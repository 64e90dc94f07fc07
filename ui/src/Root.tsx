import { useCallback, useEffect, useState } from "react";

import { invoke, listen, windowLabel } from "./backend";
import { KeptCopyNotice } from "./KeptCopyNotice";
import { LauncherView } from "./launcher/LauncherView";
import { SettingsView } from "./settings/SettingsView";
import { applyTheme, asTheme, isDark, watchSystemTheme } from "./theme";
import type { Settings, Theme } from "./types";

export function Root() {
  const [label, setLabel] = useState<string | null>(null);
  const [theme, setTheme] = useState<Theme>("system");

  useEffect(() => {
    let live = true;
    windowLabel().then((own) => live && setLabel(own));
    invoke<Settings>("get_settings")
      .then((settings) => {
        if (!live) return;
        setTheme(asTheme(settings.theme));
        applyTheme(settings.theme);
      })
      .catch(() => live && applyTheme("system"));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (theme !== "system") return;
    return watchSystemTheme(() => applyTheme("system"));
  }, [theme]);

  const onThemeChange = useCallback((next: string) => {
    setTheme(asTheme(next));
    applyTheme(next);
    invoke("set_vibrancy_theme", { dark: isDark(next) }).catch(() => {});
  }, []);

  useEffect(
    () =>
      listen<Partial<Settings> | null>("settings-changed", (payload) =>
        onThemeChange(payload?.theme ?? "system"),
      ),
    [onThemeChange],
  );

  if (label === null) return null;
  return (
    <>
      {label === "settings" ? <SettingsView onThemeChange={onThemeChange} /> : <LauncherView />}
      <KeptCopyNotice />
    </>
  );
}
