/*
 * Pins down the contract of Expected: it holds a value or a Failure, says which, and throws
 * WrongAlternative when asked for the other. The tests go from plain access through empty values
 * and move-only types to the void form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "base/expected.h"

namespace qn {
namespace {

TEST(ExpectedTest, HoldsEitherTheValueOrTheFailureNeverBoth) {
  const Expected<std::string> value = std::string("C:\\KALDORIN");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(static_cast<bool>(value));
  EXPECT_EQ(*value, "C:\\KALDORIN");
  // Two characters for the drive, one backslash and eight letters make 11.
  EXPECT_EQ(value->size(), 11U);
  EXPECT_THROW((void)value.failure(), WrongAlternative);

  const Expected<std::string> failure = Failure{6, "the table gives no value"};
  // ASSERT rather than EXPECT: the lines below read the failure, which would throw if a value were
  // held.
  ASSERT_FALSE(failure.has_value());
  EXPECT_FALSE(static_cast<bool>(failure));
  EXPECT_EQ(failure.failure().status, 6);
  EXPECT_EQ(failure.failure().message, "the table gives no value");
  // All three ways to the value, value(), * and ->, must throw; none may hand out an object that
  // is not there.
  EXPECT_THROW((void)failure.value(), WrongAlternative);
  EXPECT_THROW((void)*failure, WrongAlternative);
  EXPECT_THROW((void)failure->size(), WrongAlternative);
}

// A zero or an empty value is still a value: only a Failure makes a failure.
TEST(ExpectedTest, AnEmptyValueIsNotAFailure) {
  // Having a value is separate from the value's own truth: 0 converts to false, yet has_value() is
  // true.
  const Expected<int> zero = 0;
  EXPECT_TRUE(zero.has_value());
  EXPECT_EQ(*zero, 0);
  const Expected<std::string> empty = std::string();
  EXPECT_TRUE(empty.has_value());
  // A failure whose status is 0 is still a failure.
  const Expected<int> quiet = Failure{0, ""};
  EXPECT_FALSE(quiet.has_value());
}

TEST(ExpectedTest, AValueThatCannotBeCopiedIsMovedOut) {
  Expected<std::unique_ptr<int>> held = std::make_unique<int>(42);
  // A unique_ptr cannot be copied, so value() on an rvalue has to move the pointer out.
  const std::unique_ptr<int> taken = std::move(held).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 42);

  Expected<std::unique_ptr<int>> failed = Failure{4, "cannot write"};
  const Failure failure = std::move(failed).failure();
  EXPECT_EQ(failure.status, 4);
  EXPECT_EQ(failure.message, "cannot write");
}

TEST(ExpectedTest, VoidIsDoneOrItsFailure) {
  // With no value to give, default construction is what means success.
  const Expected<void> done;
  EXPECT_TRUE(done.has_value());
  EXPECT_THROW((void)done.failure(), WrongAlternative);
  const Expected<void> stopped = Failure{2, "bad key"};
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.failure().status, 2);
  EXPECT_EQ(stopped.failure().message, "bad key");
}

}  // namespace
}  // namespace qn
