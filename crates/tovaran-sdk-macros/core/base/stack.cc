// The thread runner behind run_on_stack.
#include "base/stack.h"

#include <pthread.h>

#include <cstring>

namespace tovaran::stack::detail {

namespace {

struct Start {
  void (*entry)(void*);
  void* context;
};

void* thread_main(void* arg) {
  auto* start = static_cast<Start*>(arg);
  start->entry(start->context);
  return nullptr;
}

std::string failure(const char* what, int code) {
  return std::string("could not start the expansion thread: ") + what + ": " +
         std::strerror(code);
}

}  // namespace

Status<std::string> run_raw(void (*entry)(void*), void* context, size_t stack_bytes) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr)) return Err{failure("pthread_attr_init", rc)};
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  if (rc) {
    pthread_attr_destroy(&attr);
    return Err{failure("pthread_attr_setstacksize", rc)};
  }
  Start start{entry, context};
  pthread_t thread;
  rc = pthread_create(&thread, &attr, thread_main, &start);
  pthread_attr_destroy(&attr);
  if (rc) return Err{failure("pthread_create", rc)};
  // Joining cannot fail for a joinable thread this function created.
  pthread_join(thread, nullptr);
  return Unit{};
}

}  // namespace tovaran::stack::detail
