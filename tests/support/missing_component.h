#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

namespace qn::testing {

// Whether this is a CI run (CI set and not empty, as tools/setup reads it).
inline bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace qn::testing

// For a test that cannot run its real component here (no tmux, no video
// driver): skipped on a developer's machine, but a failure in CI, which has
// every package installed, so that a broken set-up is not passed over.
#define QN_SKIP_OUTSIDE_CI(reason)                                                          \
  do {                                                                                      \
    if (::qn::testing::running_in_ci()) {                                                   \
      GTEST_FAIL() << (reason) << "; CI is set, where this must run: the set-up is broken"; \
    }                                                                                       \
    GTEST_SKIP() << (reason);                                                               \
  } while (false)
