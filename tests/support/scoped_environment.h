/*
 * Records each variable's old value the first time `set` names it, then applies the new one; the
 * destructor writes every recorded value back, unsetting names that were absent, so calls may be
 * chained.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quill::testing {

// Sets environment variables for one test and puts the old values back afterwards (POSIX).
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ScopedEnvironment& set(const std::string& name, std::optional<std::string> value)
    {
        // Only the first call for a name saves it, so setting a name twice still restores the
        // value from before the first call.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old == nullptr ? std::nullopt : std::optional<std::string>(old);
        }
        apply(name, value);
        return *this;
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_)
            apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace quill::testing
