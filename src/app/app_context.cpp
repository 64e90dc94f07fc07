/*
 * Forwards the context's platform, trigger mode and callback to apply_hotkey.
 */
#include "app/app_context.h"

namespace quill {

TriggerStatus apply_trigger(AppContext& context, std::string_view trigger)
{
    return apply_hotkey(context.platform, context.trigger_mode, trigger, context.on_trigger);
}

} // namespace quill
