#pragma once

namespace quill::linux_shell {

// Takes the process-wide name "Global\TarnwickLauncher_SI" as an abstract Unix socket, which the
// kernel frees when the process ends however it ends. False when another process holds it (or it
// cannot be taken); the socket stays open for the rest of the run.
bool take_single_instance_guard();

} // namespace quill::linux_shell
