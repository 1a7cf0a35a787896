#pragma once
// The engine's check of a promise its caller made (a precondition, such as "the entity holds this
// component"): a broken one would otherwise corrupt a store quietly and fail far from the cause.
// A failed LMF_ASSERT prints one line naming the condition, its file and line to standard error
// and aborts.
//
// On in every build this project configures (the default, the tests' and the sanitizer build);
// unlike assert() it does not follow NDEBUG, so the RelWithDebInfo build the tests run checks
// too. Off only when configured with -DLF_ASSERTS=OFF, which compiles LMF_ASSERTS as 0: the
// conditions are then not evaluated at all. Cost when on: the condition itself, typically a
// compare or two on data the caller is about to touch, and a branch to an out-of-line failure.

#ifndef LMF_ASSERTS
#define LMF_ASSERTS 1
#endif

namespace Lmf {

// Prints "Assertion failed: <condition> (<file>:<line>)" and aborts.
[[noreturn, gnu::cold]] void FailAssertion(const char* condition, const char* file, int line);

} // namespace Lmf

#if LMF_ASSERTS
#define LMF_ASSERT(condition) \
    (static_cast<bool>(condition) ? static_cast<void>(0) : ::Lmf::FailAssertion(#condition, __FILE__, __LINE__))
#else
#define LMF_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
