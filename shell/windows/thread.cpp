// Running work on a thread of its own with a stack of a given size.
#include "windows/thread.hpp"

#include <windows.h>

#include "windows/text.hpp"

namespace ambrin::windows {
namespace {

DWORD WINAPI run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

Status run_on_own_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  auto* argument = const_cast<std::function<void()>*>(&work);
  // The size reserves the stack, so it is there in full from the start.
  const HANDLE thread = CreateThread(nullptr, stack_bytes, run_work, argument, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return Error{describe(GetLastError())};
  const DWORD waited = WaitForSingleObject(thread, INFINITE);
  const DWORD why = GetLastError();
  CloseHandle(thread);
  if (waited != WAIT_OBJECT_0) return Error{describe(why)};
  return done();
}

}  // namespace ambrin::windows
