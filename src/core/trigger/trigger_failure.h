#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace quill {

// Why a trigger text is not in force: a text no combination can be read from, a combination
// another program holds, or one the desktop refused for any other reason (a key this keyboard
// lacks, a desktop that declined).
enum class TriggerFailureKind : std::uint8_t { Invalid, Taken, Refused };

struct TriggerFailure {
    TriggerFailureKind kind = TriggerFailureKind::Refused;
    std::string text;
};

using TriggerStatus = std::expected<void, TriggerFailure>;

// The trigger text last asked for that could not be put in force, and why.
struct RefusedTrigger {
    std::string hotkey;
    TriggerFailure failure;
};

} // namespace quill
