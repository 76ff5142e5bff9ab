#pragma once

namespace wb::test {

// ThreadSanitizer runs the code many times slower. A test that also asserts what happens
// within a wait of the program's own (an index built before a query gives up waiting for it)
// checks that part only without it; under it, the threads' races are what is checked.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

}  // namespace wb::test
