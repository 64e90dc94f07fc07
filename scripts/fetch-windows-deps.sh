#!/usr/bin/env bash
# Fetches the native Windows libraries that the MinGW build links and ships, from NuGet, pinned by
# exact version and checked by the SHA-256 of each package; what is already there and checks out is
# kept. Usage: fetch-windows-deps.sh [FOLDER] (default build/windows-deps).
#
#   FOLDER/sqlite/e_sqlite3.dll   SQLite for win-x64 (package SQLitePCLRaw.lib.e_sqlite3)
#   FOLDER/sqlite/LICENSE.txt     its licence text (public domain)
#   FOLDER/webview2/include/      the WebView2 SDK's C++ headers (package Microsoft.Web.WebView2):
#                                 WebView2.h built against, WebView2EnvironmentOptions.h read for the
#                                 runtime version the SDK targets; never shipped nor kept in the repository
#   FOLDER/webview2/WebView2Loader.dll  its loader for win-x64, shipped beside the program
#   FOLDER/webview2/LICENSE.txt, NOTICE.txt  the SDK's licence and third-party notices
#
# NuGet is reached through `dotnet restore` of a project file that lists only these packages; the
# files the build uses are taken out of the checked .nupkg itself, not from NuGet's unpacked copy.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=$(realpath -m "${1:-build/windows-deps}")

sqlite_package=SQLitePCLRaw.lib.e_sqlite3
sqlite_version=3.53.3
sqlite_sha256=72cb724779218e024833a21e2903c795a9e90c0bfa01520f27990c36413f32d4

webview2_package=Microsoft.Web.WebView2
webview2_version=1.0.3719.77
webview2_sha256=2f6be3a10a1a8d6d1fde986af4131dab344f8181fffe75590824e0f4b037ed73

# Extracts MEMBER of the zip ARCHIVE to DESTINATION.
extract() {
  python3 - "$1" "$2" "$3" <<'EOF'
import shutil, sys, zipfile
archive, member, destination = sys.argv[1:]
with zipfile.ZipFile(archive) as package, package.open(member) as source, open(destination, "wb") as out:
    shutil.copyfileobj(source, out)
EOF
}

sha256_of() {
  sha256sum "$1" | cut -d' ' -f1
}

# Answers the path of the package's .nupkg after making sure it is there with the pinned hash.
fetch_package() {
  local name=$1 version=$2 sha256=$3
  local lower=${name,,}
  local nupkg="$folder/packages/$lower/$version/$lower.$version.nupkg"
  if [[ -f $nupkg && $(sha256_of "$nupkg") == "$sha256" ]]; then
    echo "$nupkg"
    return
  fi
  rm -rf "$folder/packages/$lower/$version"
  local project="$folder/restore/$lower"
  mkdir -p "$project"
  # The target framework only lets NuGet resolve the package; nothing is built.
  cat >"$project/restore.csproj" <<EOF
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>net10.0</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include="$name" Version="[$version]" />
  </ItemGroup>
</Project>
EOF
  echo "fetching $name $version from NuGet" >&2
  dotnet restore "$project/restore.csproj" --packages "$folder/packages" --nologo >&2
  local actual
  actual=$(sha256_of "$nupkg")
  if [[ $actual != "$sha256" ]]; then
    rm -rf "$folder/packages/$lower/$version"
    echo "$name $version: SHA-256 $actual, expected $sha256; removed" >&2
    exit 1
  fi
  echo "$nupkg"
}

nupkg=$(fetch_package "$sqlite_package" "$sqlite_version" "$sqlite_sha256")
mkdir -p "$folder/sqlite"
# The stamp names the package the files came from, so a changed pin replaces them.
stamp="$folder/sqlite/from-package"
if [[ ! -f $folder/sqlite/e_sqlite3.dll || $(cat "$stamp" 2>/dev/null) != "$sqlite_version $sqlite_sha256" ]]; then
  extract "$nupkg" runtimes/win-x64/native/e_sqlite3.dll "$folder/sqlite/e_sqlite3.dll"
  extract "$nupkg" LICENSE.txt "$folder/sqlite/LICENSE.txt"
  echo "$sqlite_version $sqlite_sha256" >"$stamp"
fi

nupkg=$(fetch_package "$webview2_package" "$webview2_version" "$webview2_sha256")
webview2="$folder/webview2"
stamp="$webview2/from-package"
if [[ ! -f $webview2/WebView2Loader.dll || ! -f $webview2/include/WebView2EnvironmentOptions.h || $(cat "$stamp" 2>/dev/null) != "$webview2_version $webview2_sha256" ]]; then
  mkdir -p "$webview2/include"
  extract "$nupkg" build/native/include/WebView2.h "$webview2/include/WebView2.h"
  extract "$nupkg" build/native/include/WebView2EnvironmentOptions.h "$webview2/include/WebView2EnvironmentOptions.h"
  extract "$nupkg" runtimes/win-x64/native/WebView2Loader.dll "$webview2/WebView2Loader.dll"
  extract "$nupkg" LICENSE.txt "$webview2/LICENSE.txt"
  extract "$nupkg" NOTICE.txt "$webview2/NOTICE.txt"
  echo "$webview2_version $webview2_sha256" >"$stamp"
fi
