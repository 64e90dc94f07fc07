// Settings file text, read by the strict JSON reader and the settings decoder. Whatever reads must be
// written and read back to the same record; every refusal must say where in the text it arose; any
// JSON the strict reader accepts must survive pretty-printing and reading again, with a position for
// every value.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/json/pretty_writer.h"
#include "core/json/strict_json.h"
#include "core/settings/settings.h"
#include "fuzz_stop.h"

namespace {

using quill::fuzzing::stop;

// The position tree has one node per array element and object member, all inside the text.
void check_positions(const quill::Json& value, const quill::JsonPositions& positions)
{
    if (positions.value.line == 0 || positions.value.column == 0)
        stop("position not counted from 1");
    if (!value.is_structured()) {
        if (!positions.children.empty())
            stop("scalar with child positions");
        return;
    }
    if (positions.children.size() != value.size())
        stop("position tree does not match the value");
    std::size_t index = 0;
    for (const auto& child : value)
        check_positions(child, positions.children[index++]);
}

void check_generic_round_trip(std::string_view text)
{
    auto parsed = quill::parse_strict_json(text);
    if (!parsed)
        return;
    check_positions(parsed->value, parsed->positions);
    auto written = quill::write_pretty_json(parsed->value);
    if (!written)
        stop("cannot write parsed JSON", written.error());
    auto again = quill::parse_strict_json(*written);
    if (!again)
        stop("written JSON does not read back", again.error());
    if (again->value != parsed->value)
        stop("JSON round trip changed the value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check_generic_round_trip(text);
    auto settings = quill::settings::parse_settings_text(text);
    if (!settings) {
        // Every refusal is located in the text.
        if (settings.error().find(" at line ") == std::string::npos)
            stop("message without position", settings.error());
        return 0;
    }
    auto bytes = quill::settings::encode_settings(*settings);
    if (!bytes)
        stop("cannot write a record that was read", bytes.error());
    auto again = quill::settings::parse_settings_text(*bytes);
    if (!again)
        stop("written settings do not read back", again.error());
    if (*again != *settings)
        stop("round trip changed the record");
    auto rewritten = quill::settings::encode_settings(*again);
    if (!rewritten || *rewritten != *bytes)
        stop("writing is not stable");
    return 0;
}
