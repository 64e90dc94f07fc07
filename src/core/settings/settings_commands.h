#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/result.h"
#include "core/services.h"
#include "core/settings/settings.h"
#include "core/trigger/trigger_failure.h"

namespace quill::settings {

// Asks the platform to start (or stop starting) the program at logon. A failure is only reported
// on standard error: it must never stop a save or start-up.
void apply_autostart(Platform& platform, bool enabled);

Result<Settings> get_settings(CoreServices& context);

// Makes a trigger text the one in force. The application owns the trigger machinery and passes it in.
using ApplyTrigger = std::function<TriggerStatus(std::string_view trigger)>;

// Told where the bytes of a settings file that could not be read were kept before it was replaced.
using TellKeptCopy = std::function<void(const std::filesystem::path& copy)>;

// Applies a changed trigger first, then the autostart switch, then writes the whole file. A trigger
// that cannot be applied is not written: the file keeps (and the desktop gets back) the last one
// that worked, every other member is written, and the call fails with the trigger's error. When the
// file replaced was unreadable, `tell_kept_copy` hears where its bytes went, whatever the trigger did.
Status update_settings(CoreServices& context, const Settings& updated, const ApplyTrigger& apply_trigger,
    const TellKeptCopy& tell_kept_copy);

// Opens the settings file in the program the desktop associates with it.
Status open_settings_file(CoreServices& context);

} // namespace quill::settings
