#!/usr/bin/env python3
"""Turns the built page (ui/dist) into a C++ source that defines quill::find_page_asset.

The output is rewritten only when its text changes, so an unchanged page causes no rebuild.
"""

import argparse
import gzip
import pathlib
import sys

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".webp": "image/webp",
    ".woff2": "font/woff2",
    ".woff": "font/woff",
    ".txt": "text/plain; charset=utf-8",
}
ALREADY_COMPRESSED = {".png", ".webp", ".woff2", ".woff"}


def c_bytes(data: bytes) -> str:
    lines = []
    for start in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[start : start + 24]) + ",")
    return "\n".join(lines)


def c_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def generate(dist: pathlib.Path) -> str:
    if not (dist / "index.html").is_file():
        sys.exit(f"{dist}/index.html is missing: build the page first (npm run build in ui/)")
    files = sorted(p for p in dist.rglob("*") if p.is_file())
    arrays, entries = [], []
    for index, path in enumerate(files):
        suffix = path.suffix.lower()
        if suffix not in CONTENT_TYPES:
            sys.exit(f"{path}: no content type known for '{suffix}'")
        raw = path.read_bytes()
        data, compressed = raw, False
        if suffix not in ALREADY_COMPRESSED:
            packed = gzip.compress(raw, compresslevel=9, mtime=0)
            if len(packed) < len(raw):
                data, compressed = packed, True
        url = "/" + path.relative_to(dist).as_posix()
        arrays.append(f"const std::uint8_t asset_{index}[] = {{\n{c_bytes(data) or '    0,'}\n}};")
        size = len(data)
        entries.append((url,
            f"    {{ {c_string(url)}, {{ asset_{index}, {size} }}, {c_string(CONTENT_TYPES[suffix])}, "
            f"{'true' if compressed else 'false'} }},"
        ))
    # Sorted by URL byte by byte, as std::string_view compares, for the binary search.
    entries.sort(key=lambda entry: entry[0].encode())
    table = "\n".join(text for _, text in entries)
    return f"""// Generated from the built page by generate_page_assets.py. Do not edit.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/page_assets/page_assets.h"

namespace quill {{

namespace {{

{chr(10).join(arrays)}

struct Entry {{
    std::string_view path;
    std::span<const std::uint8_t> bytes;
    std::string_view content_type;
    bool compressed;
}};

const Entry entries[] = {{
{table}
}};

}} // namespace

std::optional<PageAsset> find_page_asset(std::string_view path)
{{
    if (path == "/")
        path = "/index.html";
    auto found = std::lower_bound(std::begin(entries), std::end(entries), path,
        [](const Entry& entry, std::string_view wanted) {{ return entry.path < wanted; }});
    if (found == std::end(entries) || found->path != path)
        return std::nullopt;
    return PageAsset {{ found->bytes, found->content_type, found->compressed }};
}}

}} // namespace quill
"""


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    args = parser.parse_args()
    text = generate(args.dist)
    if args.output.exists() and args.output.read_text() == text:
        return
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_text(text)


if __name__ == "__main__":
    main()
