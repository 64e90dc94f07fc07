#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "core/result.h"

namespace quill {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

// A value behind its own mutex that remembers when a holder's scope was left by an exception.
// The value stays usable afterwards; every later holder is told, and decides what that means.
template <typename T> class Guarded {
public:
    class Access {
    public:
        Access(Access&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr))
            , lock_(std::move(other.lock_))
            , exceptions_at_entry_(other.exceptions_at_entry_)
            , was_poisoned_(other.was_poisoned_)
        {
        }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        Access& operator=(Access&&) = delete;

        ~Access()
        {
            if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_entry_)
                owner_->poisoned_ = true;
        }

        [[nodiscard]] bool poisoned() const { return was_poisoned_; }
        T& operator*() { return owner_->value_; }
        T* operator->() { return &owner_->value_; }

    private:
        friend class Guarded;
        explicit Access(Guarded& owner)
            : owner_(&owner)
            , lock_(owner.mutex_)
            , exceptions_at_entry_(std::uncaught_exceptions())
            , was_poisoned_(owner.poisoned_)
        {
        }

        Guarded* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_entry_;
        bool was_poisoned_;
    };

    Guarded() = default;
    explicit Guarded(T initial)
        : value_(std::move(initial))
    {
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Locks even when poisoned; the caller reads `poisoned()` and follows its own rule.
    [[nodiscard]] Access lock() { return Access(*this); }

    // Locks, or answers the poisoned-lock text for callers whose rule is to fail.
    [[nodiscard]] Result<Access> lock_unpoisoned()
    {
        Access access(*this);
        if (access.poisoned())
            return fail(kPoisonedLockText);
        return access;
    }

private:
    std::mutex mutex_;
    T value_ {};
    bool poisoned_ = false; // written and read only under mutex_
};

} // namespace quill
