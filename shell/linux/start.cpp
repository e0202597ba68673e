// The program's life from start to exit: context, window, status.
#include "linux/start.hpp"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "linux/thread.hpp"

namespace ambrin {

namespace {

// std::endl flushes the message before abort, which skips normal stream cleanup.
[[noreturn]] void fail(std::string_view message) {
  std::cerr << message << std::endl;
  std::abort();
}

}  // namespace

int start(const WindowHooks& hooks) {
  std::optional<Result<AppContext>> built;
  // The lambda only fills `built`, and the thread is joined before `ran` is checked. A successful
  // `ran` with an empty `built` means the work produced nothing.
  const auto ran = run_on_own_stack(context_stack_bytes, [&built] { built.emplace(build_context()); });
  if (!ran) fail("unable to create thread with 8MiB stack: " + ran.error().message);
  if (!built || !built->ok()) fail(built ? built->error().message : "the application context was not built");
  return run_window(built->value(), hooks);
}

}  // namespace ambrin
