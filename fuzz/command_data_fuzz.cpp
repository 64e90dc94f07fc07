// A command item's stored path, read back for the editor and for every launch. Whatever decodes must
// encode and decode to the same data; the script built from it must hold only its runnable lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/command_items/command_data.h"
#include "core/command_items/script_text.h"
#include "fuzz_stop.h"

using quill::fuzzing::stop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = quill::command_items::decode_command_data(text);
    if (!decoded)
        return 0;
    auto again = quill::command_items::decode_command_data(quill::command_items::encode_command_data("id", *decoded));
    if (again != decoded)
        stop("encoded command data does not read back the same");

    auto lines = quill::command_items::runnable_lines(decoded->cmd);
    for (const auto& line : lines) {
        if (line.find('\n') != std::string::npos || line.ends_with('\r'))
            stop("a kept line still holds its terminator");
    }
    auto batch = quill::command_items::batch_file_text(lines, decoded->keep_open);
    if (!batch.starts_with("@echo off\r\n") || !batch.ends_with("\r\n"))
        stop("batch text lacks its frame");
    return 0;
}
