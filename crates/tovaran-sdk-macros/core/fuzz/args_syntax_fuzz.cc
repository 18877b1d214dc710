// Fuzz target: arbitrary bytes through the lexer, then every syntax entry
// point and every argument record. Nothing may crash, hang or read out of
// bounds; a type, path or expression that parses must print back to text
// that parses to the same tree.
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "args/records.h"
#include "base/stack.h"
#include "syntax/expr.h"
#include "syntax/item.h"
#include "syntax/lit.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace {

using namespace tovaran;

template <typename Node, typename Parse>
void check_round_trip(const Node& node, Parse parse) {
  std::string printed = tokens::print(node.tokens());
  auto relexed = tokens::lex(printed);
  if (!relexed.ok()) std::abort();
  auto again = parse(relexed.value());
  if (!again.ok()) std::abort();
  if (syntax::debug(*again) != syntax::debug(node)) std::abort();
}

void check(const uint8_t* data, size_t size) {
  auto lexed = tokens::lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok()) return;
  const tokens::TokenStream& s = lexed.value();

  if (auto t = syntax::parse_type(s); t.ok()) {
    check_round_trip(t.value(), [](const tokens::TokenStream& x) { return syntax::parse_type(x); });
  }
  if (auto p = syntax::parse_path(s); p.ok()) {
    check_round_trip(p.value(), [](const tokens::TokenStream& x) { return syntax::parse_path(x); });
  }
  if (auto e = syntax::parse_expr(s); e.ok()) {
    check_round_trip(e.value(), [](const tokens::TokenStream& x) { return syntax::parse_expr(x); });
    (void)e->kind_name();
  }
  (void)syntax::parse_mod_path(s);
  (void)syntax::parse_string_literal(s);
  (void)syntax::parse_derive_input(s);
  (void)syntax::parse_item_struct(s);
  (void)syntax::parse_item_impl(s);
  (void)syntax::parse_item_trait(s);
  (void)syntax::parse_has_fns_item(s);
  (void)syntax::parse_fn_arg(s);

  (void)args::ContractSpecArgs::decode(s);
  (void)args::ContractArgs::decode(s);
  (void)args::ContractImplArgs::decode(s);
  (void)args::MetadataArgs::decode(s);
  (void)args::ContractTypeArgs::decode(s);
  (void)args::ContractFileArgs::decode(s);
  (void)args::ContractClientArgs::decode(s);
  (void)args::ContractImportArgs::decode(s);
}

// Inputs are parsed on the core's stack, as the bridge parses them: the
// parser's budget allows nesting far deeper than the fuzzer's own thread
// holds. One long-lived thread takes every input in turn, so that the
// fuzzer's time goes into parsing, not into starting threads and faulting in
// fresh stacks.
class CoreStackWorker {
 public:
  CoreStackWorker() {
    std::thread([this] {
      if (!stack::run_on_stack([this] { serve(); }).ok()) std::abort();
    }).detach();
  }

  void run(const uint8_t* data, size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    data_ = data;
    size_ = size;
    pending_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pending_; });
  }

 private:
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return pending_; });
      check(data_, size_);
      pending_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool pending_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the worker serves until the process ends.
  static CoreStackWorker* worker = new CoreStackWorker;
  worker->run(data, size);
  return 0;
}
