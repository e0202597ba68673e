// Tests of the large-stack thread.
#include "linux/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

namespace ambrin {
namespace {

// The work measures its own thread's stack size through pthread_getattr_np and compares its thread
// with the caller's, so both facts come from inside run_on_own_stack.
TEST(OwnStack, RunsTheWorkOnAThreadWithThatStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  const auto ran = run_on_own_stack(context_stack_bytes, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    other_thread = pthread_equal(caller, pthread_self()) == 0;
  });
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  EXPECT_EQ(context_stack_bytes, 8u * 1024 * 1024);
  EXPECT_GE(stack, context_stack_bytes);
  // The reported stack may be larger than requested; this bound allows at most 65536 bytes above
  // the request.
  EXPECT_LT(stack, context_stack_bytes + 65536);
  EXPECT_TRUE(other_thread);
}

TEST(OwnStack, ReportsAThreadThatCannotBeMade) {
  bool ran_work = false;
  // A stack of 2^60 bytes cannot be reserved, so making the thread fails, the work never runs, and
  // the message must carry the operating system's error text.
  const auto ran = run_on_own_stack(std::size_t{1} << 60, [&] { ran_work = true; });
  ASSERT_FALSE(ran.ok());
  EXPECT_FALSE(ran_work);
  EXPECT_NE(ran.error().message.find("(os error "), std::string::npos) << ran.error().message;
}

}  // namespace
}  // namespace ambrin
