#pragma once

// Contracts inside the program that no input, user or system can break, only a change to the
// code. Checked in the sanitizer builds (CLOCK_CHECK_INVARIANTS) and wherever NDEBUG is unset,
// where a broken one stops the program at once with its place; elsewhere they cost nothing.
#if defined(CLOCK_CHECK_INVARIANTS) || !defined(NDEBUG)

#include <cstdio>
#include <cstdlib>

namespace ui {

[[noreturn]] inline void InvariantBroken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace ui

#define CLOCK_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::ui::InvariantBroken(#condition, __FILE__, __LINE__))

#else

// Unevaluated, but its names count as used.
#define CLOCK_ASSERT(condition) static_cast<void>(sizeof(condition))

#endif
