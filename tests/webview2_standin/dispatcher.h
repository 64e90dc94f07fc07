#pragma once

#include <functional>

#include <windows.h>

namespace standin {

// Work for the environment's thread, run from its message loop: completions and events reach the
// program there and never inside the call that caused them, as the runtime delivers them.
// `later` may be called from any thread.
void start_dispatcher();
void later(std::function<void()> work);

// The stand-in's own DLL, for the window classes it registers.
HINSTANCE own_module();

} // namespace standin
