#include "shell/linux/private_runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill::linux_shell {

Result<std::filesystem::path> private_runtime_folder()
{
    // Without a runtime folder the user's cache folder stands in, under a name of its own: the web
    // view keeps its cache in "quillmere" there.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path folder = runtime != nullptr && runtime[0] == '/'
        ? std::filesystem::path(runtime) / "quillmere"
        : std::filesystem::path(g_get_user_cache_dir()) / "quillmere-runtime";
    if (!folder.is_absolute())
        return fail("no runtime folder for this user");
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot create " + folder.string() + ": " + std::strerror(errno));
    struct stat facts { };
    if (::lstat(folder.c_str(), &facts) != 0)
        return fail("cannot read " + folder.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid() || (facts.st_mode & 077) != 0)
        return fail(folder.string() + " is not a folder of this user's alone");
    return folder;
}

} // namespace quill::linux_shell
