#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qn {

// Why something asked for could not be done: the status the program or the
// command ends with, and one line for standard error.
struct Failure {
  int status = 0;
  std::string message{};
};

// Reading the value of a failure, or the failure of a value: a fault of the
// caller, which should have asked which it holds first.
struct WrongAlternative : std::logic_error {
  using std::logic_error::logic_error;
};

// A value, or the failure that stands in its place. This is the one shape a
// boundary hands a failure back in: to the command line, to the program's end.
template <class T>
class [[nodiscard]] Expected {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Failure>, "a failure is not a value");
  static_assert(!std::is_reference_v<T>, "hold the value itself");

 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  T& value() & { return std::get<0>(checked_value()); }
  const T& value() const& { return std::get<0>(checked_value()); }
  T&& value() && { return std::get<0>(std::move(checked_value())); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const& {
    if (has_value()) throw WrongAlternative("a value was read as a failure");
    return std::get<1>(state_);
  }
  Failure&& failure() && {
    if (has_value()) throw WrongAlternative("a value was read as a failure");
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, Failure>& checked_value() {
    if (!has_value()) throw WrongAlternative("a failure was read as a value: " + std::get<1>(state_).message);
    return state_;
  }
  const std::variant<T, Failure>& checked_value() const {
    if (!has_value()) throw WrongAlternative("a failure was read as a value: " + std::get<1>(state_).message);
    return state_;
  }

  std::variant<T, Failure> state_;
};

// Done, or the failure that stopped it.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failure_(std::move(failure)) {}

  bool has_value() const noexcept { return !failure_; }
  explicit operator bool() const noexcept { return has_value(); }

  const Failure& failure() const& {
    if (!failure_) throw WrongAlternative("a success was read as a failure");
    return *failure_;
  }

 private:
  std::optional<Failure> failure_;
};

}  // namespace qn
