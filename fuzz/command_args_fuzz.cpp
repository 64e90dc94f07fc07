// Arguments arrive from the page as JSON text, read the way the command table reads them; every
// typed read must answer a value or an error text, whatever the bytes. Deep nesting is refused before
// the library parses it (its recursion would overflow the stack): inputs large enough to reach that
// need -max_len of a few hundred thousand bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/command_args.h"
#include "core/json/bounded_json.h"
#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = quill::parse_bounded_json(text);
    if (!parsed)
        return 0;
    const quill::Json& object = *parsed;
    quill::CommandArgs args("fuzzed_command", object);
    for (const char* key : { "appId", "query", "limit", "paths", "enabled", "settings", "cols" }) {
        static_cast<void>(args.string(key));
        static_cast<void>(args.optional_string(key));
        static_cast<void>(args.boolean(key));
        auto number = args.u32(key);
        if (number) {
            auto found = object.find(key);
            if (found == object.end() || !found->is_number())
                std::abort(); // only JSON numbers may decode as u32
        }
        static_cast<void>(args.strings(key));
        static_cast<void>(args.path(key));
        static_cast<void>(args.paths(key));
    }
    if (auto settings = args.value("settings")) {
        auto decoded = quill::settings::decode_settings(**settings);
        if (decoded) {
            auto again = quill::settings::decode_settings(quill::settings::settings_to_json(*decoded));
            if (!again || *again != *decoded)
                std::abort(); // a decoded record must survive its own encoding
        }
    }
    return 0;
}
