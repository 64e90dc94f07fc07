/*
 * These tests cover how a failure inside a Guarded lock holder marks the lock as poisoned, and how
 * each accessor reports that. An exception that unwinds through a live holder poisons the lock,
 * whether it happens on another thread or on this one. Later lock() calls still hand out the
 * stored value along with the poisoned flag. lock_unpoisoned() refuses with a fixed message.
 * Exceptions thrown after the holder is released, or already being handled when a holder is taken,
 * leave the lock clean.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "core/guarded.h"

namespace quill {
namespace {

TEST(Guarded, ExceptionInsideHolderPoisonsForLaterHolders)
{
    Guarded<int> value(1);
    EXPECT_FALSE(value.lock().poisoned());

    // The failing task runs on its own thread, as a command would.
    std::thread failing([&] {
        try {
            // The holder is still alive when the throw below unwinds this scope, and that is what
            // poisons the lock.
            auto held = value.lock();
            *held = 2;
            throw std::runtime_error("task failed");
        } catch (const std::runtime_error&) {
        }
    });
    failing.join();

    // The join guarantees the other thread has unwound and released before this lock is taken.
    auto after = value.lock();
    EXPECT_TRUE(after.poisoned());
    EXPECT_EQ(*after, 2) << "the value stays usable after poisoning";
}

TEST(Guarded, LockUnpoisonedAnswersThePoisonedText)
{
    Guarded<int> value(0);
    ASSERT_TRUE(value.lock_unpoisoned().has_value());
    try {
        auto held = value.lock();
        throw std::logic_error("boom");
    } catch (const std::logic_error&) {
    }
    // The holder in the try block was destroyed during unwinding, so every later refused call sees
    // the poison.
    auto refused = value.lock_unpoisoned();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "poisoned lock: another task failed inside");
}

TEST(Guarded, ExceptionOutsideTheHolderScopeDoesNotPoison)
{
    Guarded<int> value(0);
    try {
        {
            auto held = value.lock();
        }
        throw std::runtime_error("after release");
    } catch (const std::runtime_error&) {
    }
    // Taking the lock while an unrelated exception is already in flight must not poison either.
    try {
        throw std::runtime_error("in flight");
    } catch (const std::runtime_error&) {
        struct Unwinder {
            Guarded<int>& guarded;
            ~Unwinder() { auto held = guarded.lock(); }
        };
        // The unwinder's destructor takes and drops the lock at the end of the handler, while the
        // caught exception is still active.
        Unwinder unwinder { value };
    }
    EXPECT_FALSE(value.lock().poisoned());
}

} // namespace
} // namespace quill
