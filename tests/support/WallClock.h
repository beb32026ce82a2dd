// Whether a test may assert on wall-clock time: a latency, a pace, a drift,
// a call that "returns promptly". Not in the ThreadSanitizer build, which
// makes every step 5-15 times slower: there a test checks orders, counts and
// states only, and its time figures are checked by the main build's run.
// Waits keep their generous upper bounds everywhere (they only end a hung
// run).
#pragma once

namespace qvtest {

#if defined(__SANITIZE_THREAD__)
#define QV_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_TEST_UNDER_TSAN 1
#endif
#endif

#ifdef QV_TEST_UNDER_TSAN
constexpr bool kWallClockAssertions = false;
#else
constexpr bool kWallClockAssertions = true;
#endif

}  // namespace qvtest
