#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

namespace quill::testing {

// A process id that no process has: a child that has exited and been collected.
inline int pid_of_a_finished_process()
{
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace quill::testing
#endif
