// Running work on a thread with a stack of a chosen size.
#include "linux/thread.hpp"

#include <pthread.h>

#include <cstring>
#include <string>

namespace ambrin {
namespace {

void* run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

// pthread functions return their error number instead of setting errno, so the code is passed in
// directly.
Error os_error(int code) {
  return Error{std::string{std::strerror(code)} + " (os error " + std::to_string(code) + ")"};
}

// Keeps the init result so that the destructor destroys only attributes that were initialised.
// Copying is deleted so they are destroyed once.
class ThreadAttributes {
 public:
  ThreadAttributes() : code_(pthread_attr_init(&attributes_)) {}
  ~ThreadAttributes() {
    if (code_ == 0) pthread_attr_destroy(&attributes_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  int code() const { return code_; }
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
  int code_;
};

}  // namespace

Status run_on_own_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  ThreadAttributes attributes;
  if (attributes.code() != 0) return os_error(attributes.code());
  if (const int code = pthread_attr_setstacksize(attributes.get(), stack_bytes); code != 0) return os_error(code);

  pthread_t thread{};
  // pthread_create takes a non-const void*. run_work only calls the function through it, and the
  // join below keeps `work` alive until that call returns.
  auto* argument = const_cast<std::function<void()>*>(&work);
  if (const int code = pthread_create(&thread, attributes.get(), run_work, argument); code != 0) {
    return os_error(code);
  }
  if (const int code = pthread_join(thread, nullptr); code != 0) return os_error(code);
  return done();
}

}  // namespace ambrin
