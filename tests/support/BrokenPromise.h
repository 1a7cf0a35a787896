#pragma once
// Death tests for the engine's checks of what a call asks of its caller (LMF_ASSERT): each case
// is a call that breaks one promise and the condition that must stop it.

#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Assert.h"

namespace LmfTest {

// One case for a subject (the store or index the call is made on, built afresh for each case).
template <typename Subject>
struct BrokenPromise {
    const char* name;
    void (*call)(Subject& subject);
    const char* condition;
};

template <typename Subject>
void PrintTo(const BrokenPromise<Subject>& promise, std::ostream* out)
{
    *out << promise.name;
}

// The case's call, made on what makeSubject builds in a child process, stops it with the one line
// naming the condition and a file whose path starts with filePrefix. Skipped in a build with the
// checks off.
template <typename Subject, typename MakeSubject>
void ExpectStopped(const BrokenPromise<Subject>& promise, MakeSubject makeSubject, const std::string& filePrefix)
{
    if (!LMF_ASSERTS)
        GTEST_SKIP() << "built without the engine's checks (LF_ASSERTS=OFF)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Subject subject = makeSubject();
            promise.call(subject);
        },
        ::testing::HasSubstr(std::string("Assertion failed: ") + promise.condition + " (" + filePrefix));
}

} // namespace LmfTest
