#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken rule ends the run, so libFuzzer keeps the input that broke it.
inline void Require(bool holds, std::string_view rule) {
  if (holds) return;
  std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(rule.size()), rule.data());
  std::abort();
}
