// Arguments arrive from the page as JSON text; every typed read must answer a value or an error
// text, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/command_args.h"
#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto object = quill::Json::parse(text, nullptr, false);
    if (object.is_discarded())
        return 0;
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
