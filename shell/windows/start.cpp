// The program's whole life, from the context to the window's end.
#include "windows/start.hpp"

#include <optional>
#include <string>

#include "core/settings.hpp"
#include "windows/error_stream.hpp"
#include "windows/thread.hpp"

namespace ambrin::windows {

int start(const WindowHooks& hooks) {
  connect_error_stream();
  std::optional<Result<AppContext>> built;
  // The lambda fills built on the other thread. run_on_own_stack waits for that thread to end, so
  // built is complete when it is read below; an empty built means the work never ran.
  const auto ran = run_on_own_stack(settings::context_stack_bytes, [&built] { built.emplace(build_context()); });
  if (!ran) fail("unable to create thread with 8MiB stack: " + ran.error().message);
  if (!built || !built->ok()) fail(built ? built->error().message : "the application context was not built");
  return run_window(built->value(), hooks);
}

}  // namespace ambrin::windows
