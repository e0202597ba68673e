// Running work on a thread of its own with a stack of a given size.
#pragma once

#include <cstddef>
#include <functional>

#include "core/result.hpp"

namespace ambrin::windows {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it.
// Fails, without running anything, when such a thread cannot be made.
Status run_on_own_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace ambrin::windows
