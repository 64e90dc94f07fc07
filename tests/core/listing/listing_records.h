#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/records.h"

namespace quill::listing {

// The clock the ranking tests reason about, and items made by name.
inline constexpr std::int64_t kNow = 1'700'000'000;
inline constexpr std::int64_t kWeek = 7 * 24 * 3600;

inline AppRecord named(std::string name, std::vector<std::string> tags = {})
{
    AppRecord record;
    record.id = name;
    record.name = std::move(name);
    record.tags = std::move(tags);
    return record;
}

inline std::vector<std::string> names_of(const std::vector<AppRecord>& records)
{
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    return names;
}

} // namespace quill::listing
