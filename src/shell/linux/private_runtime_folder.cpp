#include "shell/linux/private_runtime_folder.h"

#include <cerrno>
#include <cstring>

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill::linux_shell {

Result<std::filesystem::path> private_runtime_folder()
{
    std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / "quillmere";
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
