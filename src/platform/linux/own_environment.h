#pragma once

#include <gio/gio.h>

#include "platform/linux/gobject_ref.h"

namespace quill::linux_desktop {

// Some libraries of this process read their settings from the environment only (the web view's
// memory watch, which otherwise wakes every few seconds while the launcher is hidden, and its
// script compilers). Those settings are this process's own and its web view's: the programs it
// starts get the environment it was started with.

// Sets them, where the user has not set the same names. Must run before any thread starts: the
// environment is not safe to change while another thread may read it.
void set_own_environment();

// This process's environment without what set_own_environment added; free with g_strfreev.
gchar** environment_for_programs();

// A launch context whose programs get environment_for_programs().
GObjectRef<GAppLaunchContext> launch_context_for_programs();

} // namespace quill::linux_desktop
