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

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tovaran::stack::detail {

namespace {

std::string failure(const char* what, int code) {
  return std::string("could not start the expansion thread: ") + what + ": " +
         std::strerror(code);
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

  Status<std::string> run(void (*entry)(void*), void* context) {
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
  Status<std::string> start() {
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr)) return Err{failure("pthread_attr_init", rc)};
    int rc = pthread_attr_setstacksize(&attr, stack_bytes_);
    if (rc) {
      pthread_attr_destroy(&attr);
      return Err{failure("pthread_attr_setstacksize", rc)};
    }
    rc = pthread_create(&thread_, &attr, &Worker::main, this);
    pthread_attr_destroy(&attr);
    if (rc) return Err{failure("pthread_create", rc)};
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
      entry(context);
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
  void (*entry_)(void*) = nullptr;
  void* context_ = nullptr;
  bool done_ = true;
  bool stop_ = false;
};

}  // namespace

Status<std::string> run_raw(void (*entry)(void*), void* context, size_t stack_bytes) {
  // One worker per stack size a thread asks for; callers use one or two.
  thread_local std::vector<std::unique_ptr<Worker>> workers;
  for (auto& w : workers) {
    if (w->stack_bytes() == stack_bytes) return w->run(entry, context);
  }
  workers.push_back(std::make_unique<Worker>(stack_bytes));
  auto result = workers.back()->run(entry, context);
  // A worker that could not start is not kept: the next call tries again.
  if (!result.ok()) workers.pop_back();
  return result;
}

}  // namespace tovaran::stack::detail
