#!/usr/bin/env python3
"""Turns a unity-configured build's compile commands into what clang-tidy checks.

Most of clang-tidy's time goes to matching its checks against the standard library and JSON headers
that every source includes, once per source. The tidy preset batches sources
as the builds do, and each batch becomes one unit of checking: a source file in the build folder that
includes the batch's repository sources, so those headers are parsed and matched once per batch.
clang-tidy takes its configuration from the main file's folder upwards, so the units are written
inside the repository's build folder, under the root .clang-tidy.

One check looks at the main file only: misc-unused-using-decls reports nothing in included files.
Batched sources that hold a namespace-scope using-declaration are listed for a second pass with that
check alone, each as its own main file, so no finding is lost to batching.

usage: tidy-units.py BUILD_DIR OUT_DIR
Writes OUT_DIR/compile_commands.json (every unit and every batched source), OUT_DIR/units.txt (what
the full check runs on), OUT_DIR/main-file-only.txt (sources for the second pass) and
OUT_DIR/main-file-only-checks.txt (the checks of that pass, for clang-tidy's --checks).
"""

import json
import pathlib
import re
import shlex
import sys

MAIN_FILE_ONLY_CHECKS = "-*,misc-unused-using-decls"

# A using-declaration (not a using-directive, not an alias): `using a::b;`, `using ::b;`,
# `using typename T::b;`, `using a::b, c::d;`. Matching more than that only costs a little time.
USING_DECLARATION = re.compile(r"\busing\s+(?!namespace\b)(?:typename\s+)?(?:::)?[\w:<>, ]*::\s*~?\w+\s*[;,]")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"\s*$', re.MULTILINE)


def retarget(entry: dict, file: str) -> dict:
    """The same compile command for another file (the object name is never used: nothing is built)."""
    words = entry.get("arguments") or shlex.split(entry["command"])
    old = entry["file"]
    words = [file if word == old else word for word in words]
    return {"directory": entry["directory"], "file": file, "arguments": words}


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = pathlib.Path(sys.argv[1]).resolve()
    out_dir = pathlib.Path(sys.argv[2]).resolve()
    sources = (pathlib.Path(__file__).resolve().parent.parent / "src").as_posix() + "/"
    out_dir.mkdir(parents=True, exist_ok=True)
    for stale in out_dir.glob("*.cpp"):
        stale.unlink()

    entries = json.loads((build_dir / "compile_commands.json").read_text(encoding="utf-8"))
    database, units, main_file_only = [], [], []
    for entry in entries:
        file = pathlib.Path(entry["directory"], entry["file"]).resolve()
        if "/Unity/unity_" not in file.as_posix():
            if file.as_posix().startswith(sources):
                database.append(retarget(entry, file.as_posix()))
                units.append(file.as_posix())
            continue
        members = [path for path in UNITY_INCLUDE.findall(file.read_text(encoding="utf-8"))
                   if path.startswith(sources)]
        if not members:
            continue
        # e.g. build/tidy/src/CMakeFiles/quill_core.dir/Unity/unity_0_cxx.cxx -> quill_core_unity_0.cpp
        target = file.parent.parent.name.removesuffix(".dir")
        unit = out_dir / f"{target}_{file.stem.removesuffix('_cxx')}.cpp"
        unit.write_text("".join(f'#include "{path}" // NOLINT(bugprone-suspicious-include)\n' for path in members),
                        encoding="utf-8")
        database.append(retarget(entry, unit.as_posix()))
        units.append(unit.as_posix())
        for member in members:
            database.append(retarget(entry, member))
            if USING_DECLARATION.search(pathlib.Path(member).read_text(encoding="utf-8")):
                main_file_only.append(member)

    (out_dir / "compile_commands.json").write_text(json.dumps(database, indent=1), encoding="utf-8")
    (out_dir / "units.txt").write_text("".join(f"{unit}\n" for unit in units), encoding="utf-8")
    (out_dir / "main-file-only.txt").write_text("".join(f"{file}\n" for file in main_file_only), encoding="utf-8")
    (out_dir / "main-file-only-checks.txt").write_text(MAIN_FILE_ONLY_CHECKS + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
