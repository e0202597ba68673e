// A thread with a large stack for building the application context.
#pragma once

#include <cstddef>
#include <functional>

#include "core/result.hpp"
#include "core/settings.hpp"

namespace ambrin {

// 8 MiB, the stack the application context is built on.
inline constexpr std::size_t context_stack_bytes = settings::context_stack_bytes;

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it.
// Fails, without running anything, when such a thread cannot be made.
Status run_on_own_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace ambrin
