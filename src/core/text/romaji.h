#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// One way to read Latin letters as kana, in the form fold_kana_and_width gives.
struct KanaReading {
    std::string kana;
    // False when the letters end part-way through a syllable ("kur"): the kana then stand for the
    // syllable's beginning, and more is still to come.
    bool complete = true;

    bool operator==(const KanaReading&) const = default;
};

// The katakana that lower-case letters typed as romaji stand for, the way the common input methods
// read them: Hepburn and its usual alternatives (shi/si, chi/ti, tsu/tu, fu/hu, ji/zi, sha/sya),
// "-" for a long vowel, a doubled consonant for a small tsu, "n" before a consonant or written "n'"
// or "nn" for the syllabic n. Several readings when the letters allow several ("konnichi": an
// input method reads "nni" as n-ni or as n-i); for letters that end part-way through a syllable,
// one reading for each syllable they can still become. None when the text is not romaji.
std::vector<KanaReading> romaji_readings(std::string_view lowered);

} // namespace quill
