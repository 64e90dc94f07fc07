#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/json/strict_json.h"
#include "core/result.h"

namespace quill::settings {

inline constexpr std::string_view kDefaultHotkey = "Control";
inline constexpr std::string_view kDefaultFileExtensions = "txt,json,md,csv,html,xml,pdf,docx,xlsx,pptx,doc,xls,ppt";

// One section of the home grid: "recent", "frequent" or "pinned", shown or hidden.
struct SectionConfig {
    std::string id;
    bool visible = true;
    bool operator==(const SectionConfig&) const = default;
};

// A path the user registers by editing the settings file. Written either as a bare string (a program
// path, type "app") or as an object; the form read is the form written back.
struct RegisteredItem {
    struct Full {
        std::string path;
        std::string type = "app";
        std::optional<std::string> name;
        std::optional<std::vector<std::string>> tags;
        bool operator==(const Full&) const = default;
    };

    std::variant<std::string, Full> form;

    RegisteredItem() = default;
    RegisteredItem(std::string bare_path)
        : form(std::move(bare_path))
    {
    }
    RegisteredItem(Full full)
        : form(std::move(full))
    {
    }

    [[nodiscard]] bool is_bare() const { return std::holds_alternative<std::string>(form); }
    // The object form this item stands for: a bare path is {path, "app", no name, no tags}.
    [[nodiscard]] Full as_full() const;
    [[nodiscard]] const std::string& path() const;

    bool operator==(const RegisteredItem&) const = default;
};

std::vector<SectionConfig> default_sections();

// The user's preferences: the members of the settings file in the order they are written.
struct Settings {
    std::string hotkey { kDefaultHotkey };
    bool autostart = false;
    std::string theme = "system";
    std::uint32_t max_results = 8;
    std::string file_extensions { kDefaultFileExtensions };
    std::vector<RegisteredItem> registered_items;
    std::vector<std::string> pinned_items;
    std::vector<SectionConfig> sections = default_sections();
    std::uint32_t pinned_columns = 9;
    std::uint32_t pinned_rows = 2;
    std::vector<std::string> excluded_patterns;
    bool debug_log = false;

    bool operator==(const Settings&) const = default;
};

// --- Reading -----------------------------------------------------------------------------------
// Missing members take their defaults, unknown members are ignored at every level, anything of the
// wrong type fails the whole read. Messages name the problem the way people editing the file see
// it ("invalid type: null, expected a string", "missing field `visible`").

// Decodes a value that carries no text positions (the `settings` argument of a command).
Result<Settings> decode_settings(const Json& value);

// Decodes a value read from text; messages end in " at line L column C" of the value at fault.
Result<Settings> decode_settings(const ParsedJson& parsed);

// Strict reading plus decoding of the settings file's text; the error is the reader's or the
// decoder's message with its line and column.
Result<Settings> parse_settings_text(std::string_view text);

// --- Writing -----------------------------------------------------------------------------------

// The record as a JSON object with all twelve members in file order (what `get_settings` answers).
Json settings_to_json(const Settings& settings);

// The exact bytes of the settings file: pretty-printed with two-space indent, no trailing newline.
// Fails only when a text of the record is not valid UTF-8.
Result<std::string> encode_settings(const Settings& settings);

// --- The file ----------------------------------------------------------------------------------

// Reads the settings file. Missing: the defaults are saved to `path` (a failure to save is ignored)
// and returned. Present but unreadable or not UTF-8 text: the defaults, and the file is left as it
// is. Otherwise the parsed record with its numbers brought within what the settings page offers
// (settings_ranges.h), or "Failed to parse settings: " + the reader's message.
Result<Settings> load_settings(const std::filesystem::path& path);

// Writes the whole file so that no reader ever sees a partial file: the bytes go to a new file in
// the same directory, which is flushed to disk and then renamed over `path`. Errors:
// "Failed to serialize settings: ..." or "Failed to write settings: " + the system's text.
// A file that was there but could not be read is copied aside first; the answer is that copy's path.
using KeptCopy = std::optional<std::filesystem::path>;
Result<KeptCopy> save_settings(const std::filesystem::path& path, const Settings& settings);

// The record in the file (within the page's ranges, as load_settings reads it), or the defaults
// when the file is missing, unreadable or does not parse. Never writes anything.
Settings read_settings_or_defaults(const std::filesystem::path& path);

// What start-up reads from the file before anything else, taken from the file as generic JSON:
// "debug_log" only when it is JSON true, "hotkey" when it is a string, "autostart" when it is a
// boolean; every other case (missing file, bad text, other types) gives the default.
struct StartupFlags {
    bool debug_log = false;
    std::string hotkey { kDefaultHotkey };
    bool autostart = false;
    bool operator==(const StartupFlags&) const = default;
};
StartupFlags read_startup_flags(const std::filesystem::path& path);

} // namespace quill::settings
