// Source-type mapping: a type as written to its spec type descriptor.
#include "macros/map_type.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_str.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

using syntax::GenericArgument;
using syntax::GenericArgumentKind;
using syntax::Type;
using tokens::Errors;
using xdr::ScSpecType;
using xdr::ScSpecTypeDef;

using Mapped = Result<ScSpecTypeDef, Errors>;

// Names of segments without arguments, in the order they are compared.
struct PlainName {
  std::string_view name;
  ScSpecType code;
};

// Names match exactly, case included: `u32` gives U32, while `U32` matches no row and ends up as a
// user type. The array size must equal the number of rows, since a larger one would compile and
// add entries with empty names.
constexpr std::array<PlainName, 17> kPlainNames = {{
    {"Val", ScSpecType::Val},
    {"u64", ScSpecType::U64},
    {"i64", ScSpecType::I64},
    {"u32", ScSpecType::U32},
    {"i32", ScSpecType::I32},
    {"u128", ScSpecType::U128},
    {"i128", ScSpecType::I128},
    {"U256", ScSpecType::U256},
    {"I256", ScSpecType::I256},
    {"bool", ScSpecType::Bool},
    {"Symbol", ScSpecType::Symbol},
    {"String", ScSpecType::String},
    {"Error", ScSpecType::Error},
    {"Bytes", ScSpecType::Bytes},
    {"Address", ScSpecType::Address},
    {"Timepoint", ScSpecType::Timepoint},
    {"Duration", ScSpecType::Duration},
}};

// Names of segments with `<...>`, in the order they are compared.
enum class Generic : uint8_t { Result, Option, Vec, Map, BytesN, Hash };

struct GenericName {
  std::string_view name;
  Generic kind;
  // Reported both for a wrong number of arguments and for arguments of the wrong kind, so
  // `Option<3>` gets the same text as `Option<u32, u32>`.
  std::string_view count_error;
};

constexpr std::array<GenericName, 6> kGenericNames = {{
    {"Result", Generic::Result,
     "incorrect number of generic arguments, expect two for Result<T, E>"},
    {"Option", Generic::Option, "incorrect number of generic arguments, expect one for Option<T>"},
    {"Vec", Generic::Vec, "incorrect number of generic arguments, expect one for Vec<T>"},
    {"Map", Generic::Map, "incorrect number of generic arguments, expect two for Map<K, V>"},
    {"BytesN", Generic::BytesN, "incorrect number of generic arguments, expect one for BytesN<N>"},
    {"Hash", Generic::Hash, "incorrect number of generic arguments, expect one for Hash<N>"},
}};

constexpr std::string_view kUnsupportedType = "unsupported type";
constexpr std::string_view kUdtGenerics =
    "generics unsupported on user-defined types in contract functions";
constexpr std::string_view kHashNotAllowed =
    "Hash<N> can only be used in contexts where there is a guarantee that the hash has been "
    "sourced from a secure cryptographic hash function";
// Only a prefix: `map_tuple` appends the text of the length error.
constexpr std::string_view kTupleTooLong = "tuple values cannot be used in XDR spec: ";
constexpr std::string_view kTooDeep = "type nested too deeply to map to a spec type";

// Every nested type is at least one production of the parser, so a parsed
// type never reaches this; a type built by other means still must not
// exhaust the stack. Measured under ASan, a level takes 4.4 KiB, so the
// deepest type fits the core stack (base/stack.h) with room to spare; the
// cap is the parser's depth on this thread, which follows the stack there is.
uint32_t max_depth() { return syntax::Budget::thread_max_productions(); }

// Counts the `map` calls currently active. The destructor runs on early error returns too, so
// siblings don't add up: `(u32, u32)` reaches depth 2, not 3. Copying is deleted because a copy
// would decrement the counter a second time.
class DepthGuard {
 public:
  explicit DepthGuard(uint32_t& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  // The constructor has already counted this level, so the outermost type is depth 1 and a type
  // exactly `max_depth()` levels deep still maps.
  bool exceeded() const { return depth_ > max_depth(); }

 private:
  // Refers to the counter local to `map_type`, which outlives every guard of that call.
  uint32_t& depth_;
};

// Uses the first span only, so an error about `Option<u32, u32>` points at `Option` rather than at
// the whole type.
Errors at_type(const Type& ty, std::string_view text) {
  return Errors(ty.first_span(), std::string(text));
}

// Declared ahead because containers and tuples recurse into it.
Mapped map(const Type& ty, bool allow_hash, uint32_t& depth);

// The argument types of a container, each mapped without the allowance, or
// the count error when they are not exactly `count` types.
Result<std::vector<ScSpecTypeDef>, Errors> map_type_args(const Type& ty,
                                                         const std::vector<GenericArgument>& args,
                                                         size_t count, std::string_view count_error,
                                                         uint32_t& depth) {
  if (args.size() != count) return Err{at_type(ty, count_error)};
  // All arguments are checked before any is mapped, so with `Result<&u32, 3>` the count error wins
  // over the unsupported `&u32`.
  for (const GenericArgument& a : args) {
    if (a.kind != GenericArgumentKind::Type || !a.ty) return Err{at_type(ty, count_error)};
  }
  std::vector<ScSpecTypeDef> mapped;
  mapped.reserve(count);
  // Passing `false` drops the allowance one level down: `Option<Hash<32>>` is refused even when
  // the caller allows a hash. Arguments are mapped left to right, and the first failure is
  // returned.
  for (const GenericArgument& a : args) mapped.push_back(TOVARAN_TRY(map(*a.ty, false, depth)));
  return mapped;
}

// `BytesN<N>` and an allowed `Hash<N>`: one integer literal of 32 bits.
Mapped map_byte_count(const Type& ty, const std::vector<GenericArgument>& args,
                      std::string_view count_error) {
  // The size test comes first so that `args[0]` exists. A null literal covers arguments such as
  // the `N` in `BytesN<N>`, which are reported as a count error.
  const tokens::Literal* lit = args.size() == 1 ? args[0].int_literal() : nullptr;
  if (!lit) return Err{at_type(ty, count_error)};
  // 4294967295 is the largest count that passes; 4294967296 fails, and that error points at the
  // literal instead of the type. The limit also means the cast below loses no bits.
  auto n = tokens::int_value(lit->text, 32);
  if (!n.ok()) return Err{Errors(lit->span, std::move(n).error())};
  return ScSpecTypeDef::bytes_n(static_cast<uint32_t>(n.value()));
}

Mapped map_generic(const Type& ty, const syntax::AngleBracketedArgs& angle, std::string_view name,
                   bool allow_hash, uint32_t& depth) {
  const GenericName* entry = nullptr;
  for (const GenericName& g : kGenericNames) {
    if (g.name == name) {
      entry = &g;
      break;
    }
  }
  // A name outside the table is a user type with arguments, and the error spans the argument list:
  // for `Box<u32>` it runs from `<` to `>`.
  if (!entry) return Err{Errors(angle.first_span(), angle.last_span(), std::string(kUdtGenerics))};
  const std::vector<GenericArgument>& args = angle.args;
  switch (entry->kind) {
    case Generic::Result: {
      // `map_type_args` returns exactly as many types as asked for, which is what makes indexing
      // `m[0]` and `m[1]` valid here and in the cases below.
      auto m = TOVARAN_TRY(map_type_args(ty, args, 2, entry->count_error, depth));
      return ScSpecTypeDef::result(std::move(m[0]), std::move(m[1]));
    }
    case Generic::Option: {
      auto m = TOVARAN_TRY(map_type_args(ty, args, 1, entry->count_error, depth));
      return ScSpecTypeDef::option(std::move(m[0]));
    }
    case Generic::Vec: {
      auto m = TOVARAN_TRY(map_type_args(ty, args, 1, entry->count_error, depth));
      return ScSpecTypeDef::vec(std::move(m[0]));
    }
    case Generic::Map: {
      auto m = TOVARAN_TRY(map_type_args(ty, args, 2, entry->count_error, depth));
      return ScSpecTypeDef::map(std::move(m[0]), std::move(m[1]));
    }
    case Generic::BytesN:
      return map_byte_count(ty, args, entry->count_error);
    case Generic::Hash:
      // Tested before the arguments are looked at, so `Hash<1, 2>` without the allowance reports
      // the missing guarantee, not the count.
      if (!allow_hash) return Err{at_type(ty, kHashNotAllowed)};
      return map_byte_count(ty, args, entry->count_error);
  }
  return Err{at_type(ty, kUnsupportedType)};
}

// A name outside the table is not an error but a user type, which includes container names written
// without arguments: a bare `Vec` becomes a user type called `Vec`.
Mapped map_plain(const Type& ty, const std::string& name) {
  for (const PlainName& p : kPlainNames) {
    if (p.name == name) return ScSpecTypeDef(p.code);
  }
  // The limit is 60 bytes, not characters, so 30 two-byte letters just fit.
  auto udt_name = xdr::StringM<60>::try_from(name);
  if (!udt_name.ok()) {
    return Err{at_type(ty, "Udt name " + debug::str(name) +
                               " cannot be used in XDR spec: " + udt_name.error().display())};
  }
  return ScSpecTypeDef::udt(std::move(udt_name).value());
}

Mapped map_path(const Type& ty, const syntax::TypePath& p, bool allow_hash, uint32_t& depth) {
  // Refuses `<T>::Name` and similar qualified forms. The emptiness test must precede the call to
  // `back()`.
  if (p.qself || p.path.segments.empty()) return Err{at_type(ty, kUnsupportedType)};
  // Only the last segment decides: `my::u32` maps to U32, and arguments on earlier segments, as in
  // `a::<T>::b::u64`, are ignored.
  const syntax::PathSegment& last = p.path.segments.back();
  // A raw identifier keeps its prefix: `r#Val` names a user type.
  const std::string name = last.ident.printed();
  if (last.arguments.is_none()) return map_plain(ty, name);
  if (const auto* angle = last.arguments.angle()) {
    return map_generic(ty, *angle, name, allow_hash, depth);
  }
  // Reached by parenthesized arguments, as in `Fn(u32) -> u32`.
  return Err{at_type(ty, kUnsupportedType)};
}

Mapped map_tuple(const Type& ty, const syntax::TypeTuple& t, uint32_t& depth) {
  std::vector<ScSpecTypeDef> elems;
  elems.reserve(t.elems.size());
  // Elements are mapped before the length is checked, so a bad element in a tuple of thirteen is
  // reported instead of the length.
  for (const auto& e : t.elems) elems.push_back(TOVARAN_TRY(map(*e, false, depth)));
  // Holds at most twelve elements; `()` passes as an empty tuple.
  auto bounded = xdr::VecM<ScSpecTypeDef, 12>::try_from(std::move(elems));
  if (!bounded.ok()) {
    return Err{at_type(ty, std::string(kTupleTooLong) + bounded.error().display())};
  }
  return ScSpecTypeDef::tuple(std::move(bounded).value());
}

Mapped map(const Type& ty, bool allow_hash, uint32_t& depth) {
  DepthGuard guard(depth);
  // Checked before descending, so the recursion ends here however deep the type is.
  if (guard.exceeded()) return Err{at_type(ty, kTooDeep)};
  if (const auto* p = ty.path()) return map_path(ty, *p, allow_hash, depth);
  if (const auto* t = ty.tuple()) return map_tuple(ty, *t, depth);
  return Err{at_type(ty, kUnsupportedType)};
}

}  // namespace

Result<ScSpecTypeDef, Errors> map_type(const Type& ty, bool allow_hash) {
  // Starts at zero for each call, so separate calls share no depth.
  uint32_t depth = 0;
  return map(ty, allow_hash, depth);
}

}  // namespace tovaran::macros
