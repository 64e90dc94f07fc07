#!/usr/bin/env python3
"""Packs the Windows program into a zip: make_package.py OUTPUT.zip NAME=PATH...

Every member sits under one folder named after the zip, so unpacking gives one program folder.
Entries carry a fixed time, so the same inputs give the same zip. Written beside and renamed, so an
interrupted build leaves no half a package.
"""

import os
import pathlib
import sys
import zipfile


def main():
    output = pathlib.Path(sys.argv[1])
    folder = output.stem
    members = [argument.split("=", 1) for argument in sys.argv[2:]]
    partial = output.with_name(output.name + ".new")
    with zipfile.ZipFile(partial, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as package:
        for name, path in members:
            info = zipfile.ZipInfo(f"{folder}/{name}", date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            package.writestr(info, pathlib.Path(path).read_bytes())
    os.replace(partial, output)


if __name__ == "__main__":
    main()
