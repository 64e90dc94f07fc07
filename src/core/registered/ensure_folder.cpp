#include "core/catalogue/statements.h"
#include "core/registered/pseudo_folders.h"

namespace quill::registered {

namespace {

Result<std::int64_t> insert_pseudo_folder(
    catalogue::Database& database, std::string_view id, std::string path, std::int64_t now)
{
    return catalogue::insert_folder(database, Folder { std::string(id), std::move(path), now, now });
}

} // namespace

Status ensure_folder(
    catalogue::Database& database, std::string_view id, std::string_view display_name, std::int64_t now)
{
    auto existing = catalogue::find_folder(database, id);
    if (!existing)
        return fail(existing.error());
    if (*existing)
        return {};

    auto inserted = insert_pseudo_folder(database, id, std::string(display_name), now);
    if (!inserted)
        return fail(inserted.error());
    if (*inserted > 0)
        return {};

    // The id is new, so the path was taken, normally by the other folder of a pair. An older
    // catalogue may hold either one under the bare display name, so this is decided here at run
    // time rather than fixed per id.
    auto beside = insert_pseudo_folder(database, id, std::string(display_name) + " [" + std::string(id) + "]", now);
    if (!beside)
        return fail(beside.error());
    return {};
}

} // namespace quill::registered
