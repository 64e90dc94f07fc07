"""The Debian package and `cmake --install`: the files they put in place, and the unpacked program at
work (its data folder and its autostart entry)."""

import gzip
import json
import os
import shlex
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

DEB = os.environ["QUILL_DEB"]
DESTDIR = os.environ["QUILL_DESTDIR"]
SCRATCH = os.environ["QUILL_SCRATCH"]

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
EXPECTED_FILES = sorted(
    ["usr/bin/quillmere",
     "usr/share/applications/quillmere.desktop",
     # The notices of the sources the built-in table of kanji readings is made from.
     "usr/share/doc/quillmere/licenses/IPA-dictionary.txt",
     "usr/share/doc/quillmere/licenses/Unicode.txt",
     "usr/share/icons/hicolor/scalable/apps/quillmere.svg",
     "usr/share/man/man1/quillmere.1.gz"]
    + [f"usr/share/icons/hicolor/{n}x{n}/apps/quillmere.png" for n in ICON_SIZES])


def run(*args, env=None, check=True):
    result = subprocess.run(args, capture_output=True, text=True, check=False, timeout=60, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result


def wait_for(predicate, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return bool(predicate())


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return sorted(found)


def desktop_entry_values(path, group="Desktop Entry"):
    values, current = {}, None
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\n")
            if line.startswith("["):
                current = line.strip("[]")
            elif current == group and "=" in line:
                key, _, value = line.partition("=")
                values[key] = value
    return values


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = os.path.join(SCRATCH, "root")
        run("dpkg-deb", "-x", DEB, cls.root)

    def test_the_package_names_the_libraries_the_program_needs(self):
        fields = run("dpkg-deb", "-f", DEB, "Package", "Architecture", "Depends").stdout
        self.assertIn("Package: quillmere", fields)
        self.assertIn("Architecture: amd64", fields)
        depends = fields.split("Depends:", 1)[1]
        for library in ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libayatana-appindicator3-1", "libsqlite3-0",
                        "libx11-6", "libxi6", "libc6", "hicolor-icon-theme"]:
            self.assertRegex(depends, rf"(^|[ ,]){library}( |,|$)", f"{library} missing from: {depends}")

    def test_the_package_and_cmake_install_put_the_same_files_and_nothing_else(self):
        self.assertEqual(files_under(self.root), EXPECTED_FILES)
        self.assertEqual(files_under(DESTDIR), EXPECTED_FILES)
        program = os.path.join(self.root, "usr/bin/quillmere")
        self.assertTrue(os.access(program, os.X_OK))
        # The package carries a stripped program.
        self.assertNotIn("not stripped", run("file", "-L", program).stdout)

    def test_the_menu_entry_starts_the_installed_program_with_its_icon(self):
        entry = os.path.join(self.root, "usr/share/applications/quillmere.desktop")
        run("desktop-file-validate", entry)
        values = desktop_entry_values(entry)
        self.assertEqual(values["Name"], "Quillmere")
        self.assertEqual(values["Exec"], "quillmere")
        self.assertEqual(values["Icon"], "quillmere")
        self.assertEqual(desktop_entry_values(entry, "Desktop Action quit")["Exec"], "quillmere --quit")

    def test_the_icon_theme_has_each_size_and_a_drawn_svg(self):
        for size in ICON_SIZES:
            png = os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/quillmere.png")
            self.assertEqual(png_size(png), (size, size))
        # Drawn, not blank: the corners are clear and the middle of the bottom edge is the blue tile.
        png = os.path.join(self.root, "usr/share/icons/hicolor/64x64/apps/quillmere.png")
        corner = run("convert", png, "-format", "%[pixel:p{0,0}]", "info:").stdout
        tile = run("convert", png, "-format", "%[fx:255*r],%[fx:255*g],%[fx:255*b],%[fx:255*a]",
                   "-crop", "1x1+32+62", "info:").stdout
        self.assertIn("(0,0,0,0)", corner.replace(" ", "").replace("srgba", "").replace("none", "(0,0,0,0)"))
        for channel, expected in zip(map(float, tile.split(",")), [51, 92, 217, 255]):
            self.assertAlmostEqual(channel, expected, delta=2, msg=tile)
        svg = ElementTree.parse(os.path.join(self.root, "usr/share/icons/hicolor/scalable/apps/quillmere.svg"))
        self.assertTrue(svg.getroot().tag.endswith("svg"))
        self.assertGreaterEqual(len(list(svg.getroot().iter("{http://www.w3.org/2000/svg}path"))), 2)

    def test_the_manual_page_is_the_help_text(self):
        with gzip.open(os.path.join(self.root, "usr/share/man/man1/quillmere.1.gz"), "rt", encoding="utf-8") as file:
            page = file.read()
        self.assertIn('.TH QUILLMERE "1"', page)
        for text in [r"\-\-toggle", r"\-\-settings", ".SH FILES", "Exit status", "XDG_DATA_HOME"]:
            self.assertIn(text, page)
        rendered = run("man", "-l", os.path.join(self.root, "usr/share/man/man1/quillmere.1.gz"),
                       env={**os.environ, "MANWIDTH": "100", "MAN_KEEP_FORMATTING": ""}).stdout
        self.assertIn("quillmere - keyboard launcher", rendered)

    def test_the_installed_program_keeps_its_data_in_the_users_folder_and_starts_itself_at_logon(self):
        home = tempfile.mkdtemp(prefix="home-", dir=SCRATCH)
        env = {**os.environ, "HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
               "XDG_CONFIG_HOME": os.path.join(home, "config")}
        data = os.path.join(home, "data", "quillmere")
        os.makedirs(data)
        with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as file:
            json.dump({"autostart": True, "debug_log": True}, file)
        program = os.path.join(self.root, "usr/bin/quillmere")
        # The scratch root is writable (these tests run as root, like a root user of /usr/bin): the
        # program must still not treat its folder as a portable copy.
        self.assertTrue(os.access(os.path.dirname(program), os.W_OK))

        with open(os.path.join(home, "stderr.txt"), "w", encoding="utf-8") as stderr:
            process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=stderr)
        try:
            autostart = os.path.join(home, "config", "autostart", "quillmere.desktop")
            self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(data, "launcher.db"))
                                     and os.path.exists(autostart)),
                            read(os.path.join(home, "stderr.txt")))
            self.assertTrue(wait_for(lambda: "=== App starting ===" in read(os.path.join(data, "debug.log"))))
            self.assertEqual(os.listdir(os.path.dirname(program)), ["quillmere"])

            exec_line = desktop_entry_values(autostart)["Exec"]
            # The entry's quoting: backslashes doubled by the file format, then shell-like quotes.
            self.assertEqual(shlex.split(exec_line.replace("\\\\", "\\")), [program])

            self.assertEqual(run(program, "--quit", env=env, check=False).returncode, 0)
            self.assertEqual(process.wait(timeout=15), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(os.listdir(os.path.dirname(program)), ["quillmere"])


def read(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read()
    except FileNotFoundError:
        return ""


if __name__ == "__main__":
    unittest.main()
