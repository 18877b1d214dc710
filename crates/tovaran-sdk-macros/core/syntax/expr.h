// Expressions: the whole expression grammar with precedence and
// associativity. Block bodies are kept as one opaque brace group.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/attr.h"
#include "syntax/cursor.h"
#include "syntax/lit.h"
#include "syntax/pat.h"
#include "syntax/path.h"
#include "syntax/ty.h"

namespace tovaran::syntax {

// A `{ ... }` body, kept as its brace group.
struct Block {
  TokenSlice slice;  // the brace group (one token)

  const tokens::Group& group() const { return *slice[0].group(); }
  TokenStream stmts() const { return group().stream; }
  Span span() const { return slice.first_span(); }
  TokenStream tokens() const { return slice.tokens(); }
};

[[nodiscard]] PResult<Block> parse_block(Cursor& c);

enum class BinOp : uint8_t {
#define TOVARAN_BIN_OP(name, text, level) name,
#include "syntax/binop.def"
#undef TOVARAN_BIN_OP
};
std::string_view bin_op_text(BinOp op);

enum class UnOp : uint8_t { Deref, Not, Neg };

struct ExprArray { std::vector<Ptr<Expr>> elems; };
struct ExprAssign { Ptr<Expr> left; Ptr<Expr> right; };
struct ExprAsync { bool capture = false; Block block; };
struct ExprAwait { Ptr<Expr> base; };
struct ExprBinary { Ptr<Expr> left; BinOp op; Ptr<Expr> right; };
struct ExprBlock { std::optional<Lifetime> label; Block block; };
struct ExprBreak { std::optional<Lifetime> label; Ptr<Expr> expr; };
struct ExprCall { Ptr<Expr> func; std::vector<Ptr<Expr>> args; };
struct ExprCast { Ptr<Expr> expr; Ptr<Type> ty; };

struct ClosureParam {
  std::vector<Attribute> attrs;
  Ptr<Pat> pat;
  Ptr<Type> ty;  // null without `: T`
  TokenSlice slice;
};

struct ExprClosure {
  bool is_static = false;
  bool is_async = false;
  bool capture = false;  // move
  std::vector<ClosureParam> inputs;
  Ptr<Type> output;  // null without `->`
  Ptr<Expr> body;
};

struct ExprConst { Block block; };
struct ExprContinue { std::optional<Lifetime> label; };
struct ExprField { Ptr<Expr> base; Member member; };
struct ExprForLoop { std::optional<Lifetime> label; Ptr<Pat> pat; Ptr<Expr> expr; Block body; };
struct ExprIf { Ptr<Expr> cond; Block then_branch; Ptr<Expr> else_branch; /* if or block */ };
struct ExprIndex { Ptr<Expr> base; Ptr<Expr> index; };
struct ExprInfer {};
struct ExprLet { Ptr<Pat> pat; Ptr<Expr> expr; };
struct ExprLit { Lit lit; };
struct ExprLoop { std::optional<Lifetime> label; Block body; };
struct ExprMacro { Path path; tokens::Delimiter delimiter; TokenSlice body; };

struct Arm {
  std::vector<Attribute> attrs;
  Ptr<Pat> pat;
  Ptr<Expr> guard;  // null without `if`
  Ptr<Expr> body;
  TokenSlice slice;
};

struct ExprMatch { Ptr<Expr> expr; std::vector<Arm> arms; };

struct ExprMethodCall {
  Ptr<Expr> receiver;
  tokens::Ident method;
  std::optional<AngleBracketedArgs> turbofish;
  std::vector<Ptr<Expr>> args;
};

struct ExprParen { Ptr<Expr> expr; };
struct ExprPath { std::optional<QSelf> qself; Path path; };
struct ExprRange { Ptr<Expr> start; Ptr<Expr> end; bool closed = false; /* ..= */ };
struct ExprRawAddr { bool is_mut = false; Ptr<Expr> expr; };
struct ExprReference { bool is_mut = false; Ptr<Expr> expr; };
struct ExprRepeat { Ptr<Expr> expr; Ptr<Expr> len; };
struct ExprReturn { Ptr<Expr> expr; };

struct FieldValue {
  std::vector<Attribute> attrs;
  Member member;
  bool shorthand = false;
  Ptr<Expr> expr;
  TokenSlice slice;
};

struct ExprStruct {
  std::optional<QSelf> qself;
  Path path;
  std::vector<FieldValue> fields;
  bool dot2 = false;  // `..` written
  Ptr<Expr> rest;     // `..base`
};

struct ExprTry { Ptr<Expr> expr; };
struct ExprTryBlock { Block block; };
struct ExprTuple { std::vector<Ptr<Expr>> elems; };
struct ExprUnary { UnOp op; Ptr<Expr> expr; };
struct ExprUnsafe { Block block; };
struct ExprVerbatim {};
struct ExprWhile { std::optional<Lifetime> label; Ptr<Expr> cond; Block body; };
struct ExprYield { Ptr<Expr> expr; };

enum class ExprKind : uint8_t {
#define TOVARAN_EXPR_KIND(name, node, text) name,
#include "syntax/expr_kind.def"
#undef TOVARAN_EXPR_KIND
};

// An expression from a macro fragment (`$e:expr`) is read as the
// expression its invisible group holds: its node is that expression's, while
// its tokens are the group, so that printed back it keeps its group and binds
// as one operand. Its spans are those of the tokens inside (TokenSlice).
struct Expr {
  std::variant<ExprArray, ExprAssign, ExprAsync, ExprAwait, ExprBinary, ExprBlock, ExprBreak,
               ExprCall, ExprCast, ExprClosure, ExprConst, ExprContinue, ExprField, ExprForLoop,
               ExprIf, ExprIndex, ExprInfer, ExprLet, ExprLit, ExprLoop, ExprMacro,
               ExprMatch, ExprMethodCall, ExprParen, ExprPath, ExprRange, ExprRawAddr,
               ExprReference, ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTryBlock,
               ExprTuple, ExprUnary, ExprUnsafe, ExprVerbatim, ExprWhile, ExprYield>
      value;
  std::vector<Attribute> attrs;  // outer attributes written before it
  TokenSlice slice;

  ExprKind kind() const { return static_cast<ExprKind>(value.index()); }
  // "array", "assign", ..., "unknown" for a raw address-of expression.
  std::string_view kind_name() const;
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  const ExprLit* lit() const { return as<ExprLit>(); }
  const ExprPath* path() const { return as<ExprPath>(); }

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

std::string_view expr_kind_name(ExprKind k);

// An expression, struct literals allowed.
[[nodiscard]] PResult<Expr> parse_expr(Cursor& c);
// The scrutinee of `if`, `while`, `match` and `for`: `S { .. }` is not a
// struct literal here, the brace starts the body.
[[nodiscard]] PResult<Expr> parse_expr_no_struct(Cursor& c);
bool peek_expr_start(const Cursor& c);
// A constant generic argument or array length written without braces in a
// generic list: a literal, a negated literal, or a block.
[[nodiscard]] PResult<Expr> parse_const_argument(Cursor& c);

// A whole stream as one expression.
[[nodiscard]] PResult<Expr> parse_expr(const TokenStream& stream);

// A structural description for tests and debugging:
// `(binary + (lit 1) (binary * (lit 2) (lit 3)))`.
std::string debug(const Expr& expr);

}  // namespace tovaran::syntax
