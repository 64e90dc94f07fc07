#!/usr/bin/env bash
# The layers hold when their #include lines do: the core sees only itself (its desktop through
# core/ports), the portable application sees the core, the platform backends implement the core's
# ports, and only the front ends in src/shell reach everything. Prints each include that crosses a
# layer the wrong way and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Headers of an operating system, a GUI toolkit or a web view.
os_headers='<(windows\.h|win[a-z0-9]*\.h|ws2tcpip\.h|sh[a-z]*\.h|objbase\.h|ole[a-z0-9]*\.h|dwmapi\.h|tlhelp32\.h|commctrl\.h|WebView2[A-Za-z]*\.h|wrl[/.][^>]*|gtk/[^>]*|gdk/[^>]*|gdk-pixbuf/[^>]*|glib[^>]*|gio/[^>]*|X11/[^>]*|webkit2/[^>]*|libsoup/[^>]*|libayatana[^>]*|sys/[^>]*|unistd\.h|fcntl\.h|io\.h|process\.h|dirent\.h|poll\.h|pthread\.h|signal\.h|dlfcn\.h|arpa/[^>]*|netinet/[^>]*|linux/[^>]*)>'
# The one exception: the atomic file write uses the C runtime's file calls (open, fchmod, fsync,
# _commit) to make a save durable and keep its mode, and kill(pid, 0) to tell a leftover temporary
# file of a dead process from a save in progress, behind its own #ifdef for each runtime.
allowed='^src/core/fs/atomic_write\.cpp:[0-9]+:#include <(fcntl\.h|unistd\.h|io\.h|process\.h|sys/stat\.h|signal\.h)>$'

violations=$(
  {
    git grep -nE "^#include (\"(app|shell|platform|test_bridge|cli)/|$os_headers)" -- 'src/core/*' || true
    git grep -nE "^#include (\"(shell|platform|test_bridge|cli)/|$os_headers)" -- 'src/app/*' || true
    git grep -nE '^#include "(app|shell|test_bridge|cli)/' -- 'src/platform/*' || true
  } | grep -Ev "$allowed" || true
)

if [[ -n $violations ]]; then
  echo "includes that cross a layer the wrong way:"
  echo "$violations"
  exit 1
fi
echo "layers: every include goes the right way"
