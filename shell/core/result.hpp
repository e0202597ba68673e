// Result and Failure: a value or the reason there is none, at the core's boundary.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace ambrin {

// A failure described for a person reading the error stream.
struct Error {
  std::string message;
};

// A value or the reason there is none. Callers must check ok() before
// value(); the checks are cheap and keep failures visible at the boundary.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }

  [[nodiscard]] const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// For operations that give nothing back but can fail.
struct Done {};
using Status = Result<Done>;

inline Status done() { return Done{}; }

}  // namespace ambrin
