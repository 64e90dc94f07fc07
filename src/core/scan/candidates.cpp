#include "core/scan/candidates.h"

#include <unordered_set>

#include "core/scan/name_filter.h"
#include "core/scan/program_name.h"
#include "core/scan/program_shortcut.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill::scan {

namespace {

// The lower-cased program paths (or shortcut identities) already taken, so that each program is
// offered once.
class SeenPrograms {
public:
    bool take(std::string_view program_path) { return seen_.insert(lower_case(program_path)).second; }

private:
    std::unordered_set<std::string> seen_;
};

} // namespace

std::vector<Candidate> find_candidates(Platform& platform, const std::vector<std::filesystem::path>& files)
{
    std::vector<Candidate> candidates;
    SeenPrograms seen;
    for (const auto& file : files) {
        switch (platform.classify_file(file)) {
        case FileRole::Shortcut: {
            auto target = resolve_program_shortcut(platform, file);
            if (target && seen.take(target->identity.empty() ? target->program : target->identity))
                candidates.push_back({ target->display_name, target->opens, path_from_text(target->opens) });
            break;
        }
        case FileRole::Program: {
            if (is_auxiliary_program_name(path_text(file.filename())))
                break;
            auto path = path_text(file);
            if (seen.take(path))
                candidates.push_back({ program_display_name(file), path, file });
            break;
        }
        case FileRole::Other:
            break;
        }
    }
    return candidates;
}

} // namespace quill::scan
