// The C ABI's definitions. No C++ exception crosses it: any internal fault
// becomes an expansion failure carrying a message.
#include "bridge/abi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "base/stack.h"
#include "bridge/call.h"
#include "syntax/cursor.h"

namespace {

using Buffer = TovaranBuffer;

void fill(Buffer* out, const void* data, size_t len) {
  out->ptr = static_cast<uint8_t*>(std::malloc(len == 0 ? 1 : len));
  out->len = out->ptr ? len : 0;
  if (out->ptr && len) std::memcpy(out->ptr, data, len);
}

int32_t fail(Buffer* out, const std::string& message) {
  fill(out, message.data(), message.size());
  return tovaran::bridge::kFailed;
}

int32_t expand_here(uint32_t macro_index, const uint8_t* input, size_t input_len, Buffer* out) {
  try {
    tovaran::bridge::CallResult result = tovaran::bridge::run_call(macro_index, {input, input_len});
    fill(out, result.bytes.data(), result.bytes.size());
    return result.status;
  } catch (const std::exception& e) {
    return fail(out, std::string("internal error: ") + e.what());
  } catch (...) {
    return fail(out, "internal error");
  }
}

}  // namespace

// The core recurses as deep as the input nests, so it runs on a stack of its
// own, sized for the deepest input the compiler hands over, whatever is left
// of the compiler's. Under an address-space limit that leaves no room for
// that stack it runs on a smaller one, with the parser's budget scaled to
// it: deeper input is then the usual nesting error. Only the wire bytes
// cross between the threads.
extern "C" int32_t tovaran_expand(uint32_t macro_index, const uint8_t* input, size_t input_len,
                                  Buffer* out) {
  out->ptr = nullptr;
  out->len = 0;
  int32_t status = tovaran::bridge::kFailed;
  auto ran = tovaran::stack::run_on_stack_at_most([&](size_t stack_bytes) {
    tovaran::syntax::StackBudget budget(stack_bytes);
    status = expand_here(macro_index, input, input_len, out);
  });
  if (!ran.ok()) return fail(out, "internal error: " + ran.error());
  return status;
}

extern "C" void tovaran_free(Buffer buffer) { std::free(buffer.ptr); }
