#!/usr/bin/env python3
"""Runs clang-tidy over source files, skipping each file whose last check passed with the same input.

A file's input is what clang-tidy reads: the file as clang preprocesses it with its compile command
(every header it includes, comments kept so that NOLINT marks count), that command, the extra
arguments, every .clang-tidy file of the repository and clang-tidy's version. Only passes are kept,
as empty files named by the hash of that input; a failing file is checked again on every run and its
findings are printed.

usage: clang-tidy-cached.py -p BUILD_DIR [-j JOBS] [--checks=CHECKS] [--extra-arg=ARG]... FILE...

--checks narrows the configured checks as clang-tidy's own option does; it is part of the input.

The cache folder is $QUILL_TIDY_CACHE, else $XDG_CACHE_HOME/quillmere-clang-tidy (~/.cache/...);
entries unused for 30 days are removed.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import shlex
import subprocess
import sys
import time

CLANG_TIDY = "clang-tidy-16"
CLANG = "clang++-16"
UNUSED_DAYS = 30


def cache_folder() -> pathlib.Path:
    if os.environ.get("QUILL_TIDY_CACHE"):
        return pathlib.Path(os.environ["QUILL_TIDY_CACHE"])
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return pathlib.Path(base) / "quillmere-clang-tidy"


def compile_commands(build_dir: pathlib.Path) -> dict:
    with open(build_dir / "compile_commands.json", encoding="utf-8") as file:
        entries = json.load(file)
    commands = {}
    for entry in entries:
        path = pathlib.Path(entry["directory"], entry["file"]).resolve()
        words = entry.get("arguments") or shlex.split(entry["command"])
        commands[path] = (entry["directory"], words)
    return commands


def preprocess_command(words: list, extra_args: list) -> list:
    """The compile command turned into clang's preprocessing of the same file with the same flags."""
    words = list(words)
    if os.path.basename(words[0]) == "ccache":
        words = words[1:]
    command = [CLANG]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c" and not word.startswith("-o"):
            command.append(word)
    return command + extra_args + ["-E", "-C", "-o", "-", "-Wno-unknown-warning-option"]


def shared_input(checks: str, extra_args: list, repo: pathlib.Path) -> bytes:
    version = subprocess.run([CLANG_TIDY, "--version"], capture_output=True, check=True).stdout
    configs = subprocess.run(["git", "ls-files", "-z", "*.clang-tidy", ".clang-tidy"], cwd=repo,
                             capture_output=True, check=True).stdout.split(b"\0")
    digest = hashlib.sha256(version)
    for config in sorted(name for name in configs if name):
        digest.update(config + b"\0" + (repo / config.decode()).read_bytes())
    digest.update("\0".join(extra_args).encode())
    digest.update(b"\0checks\0" + checks.encode())
    return digest.digest()


def check(file: pathlib.Path, build_dir: pathlib.Path, commands: dict, checks: str, extra_args: list,
          shared: bytes, cache: pathlib.Path):
    """Answers (passed, from_cache, output)."""
    key = None
    entry = commands.get(file.resolve())
    if entry is not None:
        directory, words = entry
        preprocessed = subprocess.run(preprocess_command(words, extra_args), cwd=directory, capture_output=True)
        if preprocessed.returncode == 0:
            digest = hashlib.sha256(shared)
            digest.update("\0".join(words).encode())
            digest.update(preprocessed.stdout)
            key = cache / digest.hexdigest()
            if key.exists():
                key.touch()
                return True, True, ""
    tidy = subprocess.run([CLANG_TIDY, "-p", str(build_dir), "--quiet"]
                          + ([f"--checks={checks}"] if checks else [])
                          + [f"--extra-arg={arg}" for arg in extra_args] + [str(file)],
                          capture_output=True, text=True)
    output = tidy.stdout + tidy.stderr
    if tidy.returncode != 0:
        return False, False, output
    if key is not None:
        key.touch()
    return True, False, ""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-p", dest="build_dir", required=True, type=pathlib.Path)
    parser.add_argument("-j", dest="jobs", type=int, default=os.cpu_count())
    parser.add_argument("--checks", default="")
    parser.add_argument("--extra-arg", dest="extra_args", action="append", default=[])
    parser.add_argument("files", nargs="+", type=pathlib.Path)
    options = parser.parse_args()

    repo = pathlib.Path(__file__).resolve().parent.parent
    cache = cache_folder()
    cache.mkdir(parents=True, exist_ok=True)
    cutoff = time.time() - UNUSED_DAYS * 86400
    for entry in cache.iterdir():
        if entry.stat().st_mtime < cutoff:
            entry.unlink(missing_ok=True)

    commands = compile_commands(options.build_dir)
    shared = shared_input(options.checks, options.extra_args, repo)
    failed = cached = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        results = pool.map(lambda file: (file, check(file, options.build_dir, commands, options.checks,
                                                     options.extra_args, shared, cache)), options.files)
        for file, (passed, from_cache, output) in results:
            cached += from_cache
            if not passed:
                failed += 1
                print(f"clang-tidy: {file}", file=sys.stderr)
                print(output, file=sys.stderr, end="" if output.endswith("\n") else "\n")
    print(f"clang-tidy: {len(options.files)} files, {cached} unchanged since they last passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
