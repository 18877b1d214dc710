// The thread runner behind run_on_stack.
//
// Making a thread with a stack this large costs hundreds of microseconds
// (the kernel maps and later unmaps the whole reservation), far more than a
// typical expansion, and a crate makes thousands of macro calls. So each
// calling thread keeps one worker per stack size for its lifetime: a call
// hands the work over and waits for it. The worker ends when its calling
// thread does.
#include "base/stack.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tovaran::stack::detail {

namespace {

constexpr const char* kCannotStart = "could not start the expansion thread: ";

std::string failure(const char* what, int code) {
  return std::string(kCannotStart) + what + ": " + std::strerror(code);
}

// The test cap of the calling thread (0: none).
thread_local size_t test_cap = 0;

// Whether a thread failed to start for want of address space for its stack,
// which a smaller stack may still find.
bool out_of_address_space(int code) { return code == EAGAIN || code == ENOMEM; }

bool address_space_is_limited() {
  if (test_cap != 0) return true;
  struct rlimit limit;
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// The address space the limit leaves unmapped, or SIZE_MAX without a limit.
size_t free_address_space() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  size_t pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return SIZE_MAX;
  if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
  std::fclose(statm);
  size_t mapped = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return mapped < limit.rlim_cur ? limit.rlim_cur - mapped : 0;
}

class Worker {
 public:
  explicit Worker(size_t stack_bytes) : stack_bytes_(stack_bytes) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  ~Worker() {
    if (!started_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    pthread_join(thread_, nullptr);
  }

  size_t stack_bytes() const { return stack_bytes_; }

  // The error code of a failed start, with its message.
  struct StartError {
    int code;
    std::string message;
  };

  Result<Unit, StartError> run(void (*entry)(void*, size_t), void* context) {
    if (!started_) {
      if (auto started = start(); !started.ok()) return started;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    entry_ = entry;
    context_ = context;
    done_ = false;
    wake_.notify_one();
    finished_.wait(lock, [&] { return done_; });
    return Unit{};
  }

 private:
  Result<Unit, StartError> start() {
    if (test_cap != 0 && stack_bytes_ > test_cap) {
      return Err{StartError{EAGAIN, failure("pthread_create", EAGAIN)}};
    }
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr)) {
      return Err{StartError{rc, failure("pthread_attr_init", rc)}};
    }
    int rc = pthread_attr_setstacksize(&attr, stack_bytes_);
    if (rc) {
      pthread_attr_destroy(&attr);
      return Err{StartError{rc, failure("pthread_attr_setstacksize", rc)}};
    }
    rc = pthread_create(&thread_, &attr, &Worker::main, this);
    pthread_attr_destroy(&attr);
    if (rc) return Err{StartError{rc, failure("pthread_create", rc)}};
    started_ = true;
    return Unit{};
  }

  static void* main(void* self) {
    static_cast<Worker*>(self)->loop();
    return nullptr;
  }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || entry_ != nullptr; });
      if (entry_ == nullptr) return;  // stopping, nothing pending
      auto entry = entry_;
      void* context = context_;
      entry_ = nullptr;
      lock.unlock();
      entry(context, stack_bytes_);
      lock.lock();
      done_ = true;
      finished_.notify_one();
    }
  }

  const size_t stack_bytes_;
  bool started_ = false;
  pthread_t thread_{};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  void (*entry_)(void*, size_t) = nullptr;
  void* context_ = nullptr;
  bool done_ = true;
  bool stop_ = false;
};

// One worker per stack size a thread asks for; callers use one or two.
thread_local std::vector<std::unique_ptr<Worker>> workers;

Worker* find_worker(size_t least, size_t most) {
  Worker* best = nullptr;
  for (auto& w : workers) {
    size_t bytes = w->stack_bytes();
    if (bytes >= least && bytes <= most && (!best || bytes > best->stack_bytes())) best = w.get();
  }
  return best;
}

Result<Unit, Worker::StartError> run_new_worker(void (*entry)(void*, size_t), void* context,
                                                size_t stack_bytes) {
  workers.push_back(std::make_unique<Worker>(stack_bytes));
  auto result = workers.back()->run(entry, context);
  // A worker that could not start is not kept: the next call tries again.
  if (!result.ok()) workers.pop_back();
  return result;
}

}  // namespace

Status<std::string> run_raw(void (*entry)(void*, size_t), void* context, size_t stack_bytes) {
  if (Worker* w = find_worker(stack_bytes, stack_bytes)) {
    auto ran = w->run(entry, context);
    if (!ran.ok()) return Err{std::move(ran).error().message};
    return Unit{};
  }
  auto ran = run_new_worker(entry, context, stack_bytes);
  if (!ran.ok()) return Err{std::move(ran).error().message};
  return Unit{};
}

Result<size_t, std::string> run_raw_at_most(void (*entry)(void*, size_t), void* context,
                                            size_t wanted, size_t smallest) {
  if (smallest > wanted) smallest = wanted;
  // A thread that settled for a smaller stack before keeps it: trying the
  // larger sizes again would fail again, or take a second stack's worth of
  // the address space that the compiler needs.
  if (Worker* w = find_worker(smallest, wanted)) {
    auto ran = w->run(entry, context);
    if (!ran.ok()) return Err{std::move(ran).error().message};
    return w->stack_bytes();
  }
  // Under a limit the stack takes at most half of what is left: the
  // compiler still has to map the rest of its work after the expansion, and
  // a stack that took nearly all would make it fail there instead. Taking a
  // share, not the largest size that fits, also means that a larger limit
  // never leaves the compiler less.
  size_t first = wanted;
  if (size_t free = free_address_space(); free != SIZE_MAX) {
    first = std::max(smallest, std::min(wanted, free / 2 / (size_t{1} << 20) * (size_t{1} << 20)));
  }
  for (size_t bytes = first;; bytes = bytes / 2 > smallest ? bytes / 2 : smallest) {
    auto ran = run_new_worker(entry, context, bytes);
    if (ran.ok()) return bytes;
    const Worker::StartError& e = ran.error();
    if (!out_of_address_space(e.code)) return Err{e.message};
    if (bytes == smallest) {
      if (!address_space_is_limited()) return Err{e.message};
      return Err{std::string(kCannotStart) +
                 "the address-space limit (ulimit -v) leaves no room for its stack of " +
                 std::to_string(smallest >> 20) + " MiB (" +
                 e.message.substr(std::strlen(kCannotStart)) + ")"};
    }
  }
}

void cap_stack_for_testing(size_t bytes) { test_cap = bytes; }

}  // namespace tovaran::stack::detail
