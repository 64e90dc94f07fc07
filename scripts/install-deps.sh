#!/usr/bin/env bash
# Installs what building and testing need, from Debian's archive only. Safe to run again: packages
# already present are skipped, and the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libsqlite3-dev sqlite3 nlohmann-json3-dev libglib2.0-dev
  libicu-dev unicode-data # ICU (tests only) is the reference for our text tables, generated from unicode-data
  mecab-ipadic # with unicode-data, what the build makes the table of kanji readings from
  libgtk-3-dev libpng-dev adwaita-icon-theme hicolor-icon-theme shared-mime-info gsettings-desktop-schemas
  libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libx11-dev libxi-dev
  xvfb xcompmgr openbox xdotool x11-utils x11-xkb-utils libxtst6 libglib2.0-bin dbus imagemagick python3
  help2man desktop-file-utils file man-db # the installed program: its manual page, and the package's checks
  weston xwayland xdg-desktop-portal python3-gi # a headless Wayland desktop, XWayland and the portal
  libwine
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
  libz-mingw-w64-dev # quillmere.exe inflates the page it carries compressed
  chromium fonts-noto-cjk fonts-noto-color-emoji
  googletest libgtest-dev libbenchmark-dev fzf
  clang-16 libclang-rt-16-dev clang-format clang-tidy-16
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
