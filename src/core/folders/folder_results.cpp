/*
 * Turns folder results into JSON objects; a missing Start Menu path becomes null, so both keys are
 * always present.
 */
#include "core/folders/folder_results.h"

namespace quill::folders {

namespace {

Json path_or_null(const std::optional<std::string>& path)
{
    return path ? Json(*path) : Json(nullptr);
}

} // namespace

Json to_json(const AddFolderResult& result)
{
    Json object = Json::object();
    object["folder"] = to_json(result.folder);
    object["app_count"] = result.app_count;
    return object;
}

Json to_json(const StartMenuPaths& paths)
{
    Json object = Json::object();
    object["all_users"] = path_or_null(paths.all_users);
    object["current_user"] = path_or_null(paths.current_user);
    return object;
}

} // namespace quill::folders
