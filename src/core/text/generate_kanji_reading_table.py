#!/usr/bin/env python3
"""Writes the table behind kanji_readings(): words written in kanji with their readings, and the
readings of single kanji, packed into one byte string in a C++ source file.

    generate_kanji_reading_table.py --ipadic DIR --unihan FILE OUTPUT

Words come from the CSV sources of the IPA dictionary (Debian's package mecab-ipadic, EUC-JP, under
/usr/share/mecab/dic/ipadic); single kanji from the same dictionary, ordered by its cost (the most
usual reading first), then from Unihan's kJapaneseOn and kJapaneseKun (Debian's unicode-data,
/usr/share/unicode/Unihan_Readings.txt.bz2) for what the dictionary lacks.

Layout (all numbers little-endian):
  u32 group count G, then G group heads: u32 first kanji, u32 offset of the group's body;
  a group body: u8 count of the kanji's own readings, each a reading; u16 count S of the second
  characters that words beginning with the kanji have, then S heads sorted by that character:
  u16 second character, u32 offset of its words, u16 count of its words;
  a word: u8 length of what follows its second character, that as u16 code points, u8 count of
  readings, each a reading;
  a reading: u8 length, then one byte per katakana letter (code point - 0x30A0).
A word is found by two binary searches, on its first character and on its second, and a look at the
few words that share both.
"""

import argparse
import bz2
import csv
import glob
import os
import struct
import sys

WORD_SOURCES = ["Noun.csv", "Noun.verbal.csv", "Noun.adjv.csv", "Noun.adverbal.csv", "Noun.proper.csv",
                "Noun.others.csv", "Noun.nai.csv", "Noun.org.csv"]
# Single kanji only: these also hold the voiced forms a kanji takes as the second element of a word.
CHARACTER_SOURCES = WORD_SOURCES + ["Suffix.csv", "Prefix.csv"]
MAX_WORD_READINGS = 3
MAX_CHARACTER_READINGS = 5
MAX_WORD_LENGTH = 12
# Kun readings from Unihan run the word's kana ending on ("SUGURERU"); longer ones are mostly that.
MAX_UNIHAN_KUN_LENGTH = 3


def is_kanji(character):
    code = ord(character)
    return (0x3400 <= code <= 0x4DBF or 0x4E00 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or code == 0x3005)


def is_reading(text):
    # A long-vowel mark would have to be folded to the vowel it stands for, as names are; the few
    # kanji words whose reading is written with one are left out instead.
    return bool(text) and all(0x30A1 <= ord(c) <= 0x30FA for c in text)


def encode_reading(reading):
    data = bytes(ord(c) - 0x30A0 for c in reading)
    return bytes([len(data)]) + data


ROMAJI = {}
for consonant, row in {"": "アイウエオ", "K": "カキクケコ", "S": "サシスセソ", "T": "タチツテト", "N": "ナニヌネノ",
                       "H": "ハヒフヘホ", "M": "マミムメモ", "Y": "ヤ.ユ.ヨ", "R": "ラリルレロ", "W": "ワヰ.ヱヲ",
                       "G": "ガギグゲゴ", "Z": "ザジズゼゾ", "D": "ダヂヅデド", "B": "バビブベボ", "P": "パピプペポ"}.items():
    for vowel, kana in zip("AIUEO", row):
        if kana != ".":
            ROMAJI[consonant + vowel] = kana
ROMAJI.update({"SHI": "シ", "CHI": "チ", "TSU": "ツ", "FU": "フ", "JI": "ジ"})
for start, kana in {"KY": "キ", "SH": "シ", "CH": "チ", "NY": "ニ", "HY": "ヒ", "MY": "ミ", "RY": "リ",
                    "GY": "ギ", "J": "ジ", "BY": "ビ", "PY": "ピ"}.items():
    for vowel, small in zip("AUO", "ャュョ"):
        ROMAJI.setdefault(start + vowel, kana + small)


def romaji_to_katakana(romaji):
    """Unihan's readings in the katakana they stand for; None where a spelling is not understood."""
    out, at = [], 0
    while at < len(romaji):
        if at + 1 < len(romaji) and romaji[at] == romaji[at + 1] and romaji[at] in "KSTPCGZDB":
            out.append("ッ")
            at += 1
            continue
        for length in (3, 2, 1):
            piece = romaji[at:at + length]
            if piece in ROMAJI:
                out.append(ROMAJI[piece])
                at += length
                break
        else:
            if romaji[at] == "N":
                out.append("ン")
                at += 1
            else:
                return None
    return "".join(out)


def read_dictionary(folder):
    words = {}  # word -> {reading: lowest cost}
    characters = {}
    for name in sorted(set(WORD_SOURCES + CHARACTER_SOURCES)):
        with open(os.path.join(folder, name), encoding="euc_jp", errors="strict") as source:
            for row in csv.reader(source):
                surface, cost, reading = row[0], int(row[3]), row[11]
                if not is_reading(reading) or not all(is_kanji(c) for c in surface):
                    continue
                if any(ord(c) > 0xFFFF for c in surface) or len(surface) > MAX_WORD_LENGTH:
                    continue
                if len(surface) == 1:
                    if name in CHARACTER_SOURCES:
                        table = characters.setdefault(surface, {})
                        table[reading] = min(cost, table.get(reading, cost))
                elif name in WORD_SOURCES:
                    table = words.setdefault(surface, {})
                    table[reading] = min(cost, table.get(reading, cost))
    return words, characters


def read_unihan(path):
    readings = {}  # kanji -> [(field order, reading)]
    with bz2.open(path, "rt", encoding="utf-8") as source:
        for line in source:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field not in ("kJapaneseOn", "kJapaneseKun"):
                continue
            character = chr(int(code[2:], 16))
            if not is_kanji(character) or ord(character) > 0xFFFF:
                continue
            for romaji in value.split():
                kana = romaji_to_katakana(romaji)
                if kana is None:
                    continue
                if field == "kJapaneseKun" and len(kana) > MAX_UNIHAN_KUN_LENGTH:
                    continue
                readings.setdefault(character, []).append(kana)
    return readings


def best_readings(costs, limit):
    return [reading for reading, _ in sorted(costs.items(), key=lambda item: (item[1], item[0]))][:limit]


def build(ipadic, unihan):
    words, characters = read_dictionary(ipadic)
    unihan_readings = read_unihan(unihan)
    groups = {}
    for character in set(characters) | set(unihan_readings):
        own = best_readings(characters.get(character, {}), MAX_CHARACTER_READINGS)
        for kana in unihan_readings.get(character, []):
            if len(own) < MAX_CHARACTER_READINGS and kana not in own:
                own.append(kana)
        groups[character] = (own, [])
    for word, costs in words.items():
        groups.setdefault(word[0], ([], []))[1].append((word[1:], best_readings(costs, MAX_WORD_READINGS)))

    # Offsets are patched once the size of the heads is known: every body offset is relative first.
    heads, bodies, words_area = [], bytearray(), bytearray()
    second_heads = []  # (position in bodies of the u32, offset in words_area)
    for first in sorted(groups):
        own, group_words = groups[first]
        by_second = {}
        for rest, readings in group_words:
            by_second.setdefault(rest[0], []).append((rest[1:], readings))
        heads.append((ord(first), len(bodies)))
        bodies += bytes([len(own)]) + b"".join(encode_reading(r) for r in own)
        bodies += struct.pack("<H", len(by_second))
        for second in sorted(by_second, key=ord):
            entries = sorted(by_second[second], key=lambda entry: [ord(c) for c in entry[0]])
            bodies += struct.pack("<H", ord(second))
            second_heads.append((len(bodies), len(words_area)))
            bodies += struct.pack("<IH", 0, len(entries))
            for rest, readings in entries:
                words_area += bytes([len(rest)]) + b"".join(struct.pack("<H", ord(c)) for c in rest)
                words_area += bytes([len(readings)]) + b"".join(encode_reading(r) for r in readings)
    head_size = 4 + 8 * len(heads)
    for at, offset in second_heads:
        struct.pack_into("<I", bodies, at, head_size + len(bodies) + offset)
    data = bytearray(struct.pack("<I", len(heads)))
    for code, offset in heads:
        data += struct.pack("<II", code, head_size + offset)
    return bytes(data + bodies + words_area), len(words)


def write_source(path, data, word_count):
    lines = [
        "// Generated by generate_kanji_reading_table.py from the IPA dictionary and Unihan; not edited by hand.",
        f"// {word_count} words, {len(data)} bytes.",
        "#include \"core/text/kanji_reading_table.h\"",
        "",
        "namespace quill {",
        "",
        "namespace {",
        "",
        "// One string literal, as an array initialiser this size costs the compiler far more.",
        "constexpr char kTable[] =",
    ]
    for start in range(0, len(data), 64):
        chunk = data[start:start + 64]
        lines.append("    \"" + "".join(f"\\{byte:03o}" for byte in chunk) + "\"")
    lines[-1] += ";"
    lines += [
        "",
        "} // namespace",
        "",
        "std::span<const unsigned char> kanji_reading_table()",
        "{",
        "    return { reinterpret_cast<const unsigned char*>(kTable), sizeof kTable - 1 };",
        "}",
        "",
        "} // namespace quill",
        "",
    ]
    text = "\n".join(lines)
    # Written only when it changes, so a fresh configure does not rebuild what depends on it.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ipadic", default="/usr/share/mecab/dic/ipadic")
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("output")
    args = parser.parse_args()
    data, word_count = build(args.ipadic, args.unihan)
    write_source(args.output, data, word_count)
    print(f"{word_count} words, {len(data)} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
