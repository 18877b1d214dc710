// Expressions: precedence-climbing parser and description.
#include "syntax/expr.h"

#include <cstdlib>

#include "tokens/literal.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Ties each row of the kind list to the variant: the enumerator's value, used as an index into
// `Expr::value`, has to name the row's node type. A row out of step with the variant stops the
// build here instead of giving nodes the wrong kind at run time.
#define TOVARAN_EXPR_KIND(name, node, text)                                                 \
  static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(ExprKind::name), \
                                                          decltype(Expr::value)>,           \
                               node>);
#include "syntax/expr_kind.def"
#undef TOVARAN_EXPR_KIND

// The names come from the same list as the compile-time check above, so a kind's value is its row.
// The index is not range checked: `k` has to be a real enumerator.
std::string_view expr_kind_name(ExprKind k) {
  static constexpr std::string_view kNames[] = {
#define TOVARAN_EXPR_KIND(name, node, text) text,
#include "syntax/expr_kind.def"
#undef TOVARAN_EXPR_KIND
  };
  return kNames[static_cast<size_t>(k)];
}

std::string_view Expr::kind_name() const { return expr_kind_name(kind()); }

// Rows of the operator list give the texts in order, so the enumerators of `BinOp` have to follow
// that order too. The level column is ignored here and used by `kBinOps`.
std::string_view bin_op_text(BinOp op) {
  static constexpr std::string_view kTexts[] = {
#define TOVARAN_BIN_OP(name, text, level) text,
#include "syntax/binop.def"
#undef TOVARAN_BIN_OP
  };
  return kTexts[static_cast<size_t>(op)];
}

// The body is not parsed. A braced group is stepped over as one token and kept as a slice, so bad
// syntax inside a block raises no error here, and nesting inside it claims nothing from the
// budget.
PResult<Block> parse_block(Cursor& c) {
  if (!c.peek_group(Delimiter::Brace)) return Err{c.error("expected `{`")};
  uint32_t at = c.pos();
  c.skip();
  return Block{c.since(at)};
}

namespace {

// Binding strength, weakest first.
enum class Precedence : uint8_t {
  // The order of the enumerators is the grammar: `parse_rhs` and `parse_binary` compare levels
  // with `<` and `>`. `Any` lies below each operator's level, so as a base it lets every infix
  // operator fold. Prefix operators and trailers have no level, because `unary_expr` has already
  // bound them before levels are compared.
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
};

struct BinOpInfo {
  BinOp op;
  std::string_view text;
  Precedence level;
};

// Used in two ways: searched by text when an operator is read, and indexed by `BinOp` in
// `is_comparison`. The second use needs the rows in enumerator order.
constexpr BinOpInfo kBinOps[] = {
#define TOVARAN_BIN_OP(name, text, level) {BinOp::name, text, Precedence::level},
#include "syntax/binop.def"
#undef TOVARAN_BIN_OP
};

// The result points into the constant table, so it stays valid for the whole run. Null means the
// text is no binary operator, and `peek_infix` then leaves the kind as `None`.
const BinOpInfo* find_bin_op(std::string_view text) {
  for (const BinOpInfo& info : kBinOps) {
    if (info.text == text) return &info;
  }
  return nullptr;
}

// What the operator at the cursor is, for the binary loop.
struct Infix {
  // `None` is what ends the folding loops. `bin` is set for `Binary` alone and stays null for the
  // other kinds, so it may be read only in that case.
  enum Kind { None, Binary, Assign, Range, Cast } kind = None;
  Precedence level = Precedence::Any;
  const BinOpInfo* bin = nullptr;
  std::string_view text;
};

// Looks without consuming, so a loop that finds the operator too weak can leave it for its caller.
// The caller skips the operator once it decides to fold.
Infix peek_infix(const Cursor& c) {
  Infix in;
  if (c.peek_keyword("as")) {
    in.kind = Infix::Cast;
    in.level = Precedence::Cast;
    in.text = "as";
    return in;
  }
  std::string_view op = c.peek_operator();
  if (op.empty()) return in;
  // Set before the operator is recognised, so an operator that is not infix leaves `text` filled
  // and `kind` at `None`. Callers have to test `kind`, not `text`.
  in.text = op;
  if (op == "=") {
    in.kind = Infix::Assign;
    in.level = Precedence::Assign;
  } else if (op == ".." || op == "..=") {
    in.kind = Infix::Range;
    in.level = Precedence::Range;
  } else if (const BinOpInfo* info = find_bin_op(op)) {
    in.kind = Infix::Binary;
    in.level = info->level;
    in.bin = info;
  }
  return in;
}

Ptr<Expr> boxed(Expr e) { return make_ptr<Expr>(std::move(e)); }

template <typename Node>
Expr make(Node node, TokenSlice slice) {
  Expr e;
  e.value = std::move(node);
  e.slice = std::move(slice);
  return e;
}

// The node's tokens run from `start` to where the cursor is once the node
// is built (taken inside, after the node's operands have been parsed).
template <typename Node>
Expr make(Node node, const Cursor& c, uint32_t start) {
  return make(std::move(node), c.since(start));
}

PResult<Expr> unary_expr(Cursor& c, bool allow_struct);
PResult<Expr> parse_binary(Cursor& c, Expr lhs, bool allow_struct, Precedence base,
                           uint32_t start);
PResult<Expr> ambiguous_expr(Cursor& c, bool allow_struct);

// Where struct literals are barred, a brace belongs to the enclosing construct. In `for i in 0..
// {}` the range therefore stays open at its end and the brace is left to be the loop body.
bool can_begin_expr(const Cursor& c, bool allow_struct) {
  if (!allow_struct && c.peek_group(Delimiter::Brace)) return false;
  return peek_expr_start(c);
}

// The right operand of an operator at `level`: everything that binds
// tighter (or, for right-associative assignment, as tight).
PResult<Expr> parse_rhs(Cursor& c, bool allow_struct, Precedence level) {
  // Marks the right operand's own first token, so that nodes folded below cover this operand only
  // and not the operator or left side before it.
  uint32_t start = c.pos();
  Expr rhs = TOVARAN_TRY(unary_expr(c, allow_struct));
  while (true) {
    Infix next = peek_infix(c);
    if (next.kind == Infix::None) break;
    // In `a - b * c` the level is `Sum`; `*` is tighter, so `c` folds onto `b` first. In `a - b -
    // c` the second `-` is only equal, so this returns `b` and the caller's loop builds `(a - b) -
    // c`. Assignment also accepts an equal level, so `a = b = c` becomes `a = (b = c)`.
    bool tighter = next.level > level || (next.level == level && level == Precedence::Assign);
    if (!tighter) break;
    rhs = TOVARAN_TRY(parse_binary(c, std::move(rhs), allow_struct, next.level, start));
  }
  return rhs;
}

// A comparison that is a fragment's whole expression is one operand, as in
// parentheses: `$e < b` is no chain.
bool is_comparison(const Expr& e) {
  if (e.slice.is_invisible_group()) return false;
  auto* b = e.as<ExprBinary>();
  // Parentheses give an `ExprParen` node, not an `ExprBinary`, so `(a < b) < c` is accepted while
  // `a < b < c` is refused.
  if (!b) return false;
  const BinOpInfo& info = kBinOps[static_cast<size_t>(b->op)];
  return info.level == Precedence::Compare;
}

// Folds operators of at least `base` onto `lhs`. Left-associative chains
// are built in the loop; each fold claims one unit of the budget so that
// the tree's depth stays bounded.
PResult<Expr> parse_binary(Cursor& c, Expr lhs, bool allow_struct, Precedence base,
                           uint32_t start) {
  // The guard is held until the function returns, so its units add to those of each right operand.
  // By the budget test `1 + x` needs 17: 4 for this guard, 1 for the fold, and the 12 that `x`
  // needs on its own. The left operand was parsed before, and its claims are already given back.
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  while (true) {
    Infix in = peek_infix(c);
    // Stopping is no error: an operator weaker than `base` stays unread for an outer loop, and
    // anything that is not an operator is left for the caller to judge.
    if (in.kind == Infix::None || in.level < base) break;
    if (!depth.add()) return Err{c.too_deep()};
    switch (in.kind) {
      case Infix::Binary: {
        // Checking the left side is enough. After `a < b` has been folded, the next comparison
        // finds it as `lhs`. The right side cannot be a bare comparison, since `parse_rhs` at this
        // level takes only tighter operators.
        if (in.level == Precedence::Compare && is_comparison(lhs)) {
          return Err{c.error("comparison operators cannot be chained")};
        }
        // Punctuation is held one character to a token, so the length of the operator's text is
        // also the number of tokens to skip: two for `..`, three for `..=`.
        c.skip(in.text.size());
        Expr rhs = TOVARAN_TRY(parse_rhs(c, allow_struct, in.level));
        lhs = make(ExprBinary{boxed(std::move(lhs)), in.bin->op, boxed(std::move(rhs))},
                   c, start);
        break;
      }
      case Infix::Assign: {
        c.skip();
        Expr rhs = TOVARAN_TRY(parse_rhs(c, allow_struct, Precedence::Assign));
        lhs = make(ExprAssign{boxed(std::move(lhs)), boxed(std::move(rhs))}, c, start);
        break;
      }
      case Infix::Range: {
        c.skip(in.text.size());
        ExprRange range{boxed(std::move(lhs)), nullptr, in.text == "..="};
        // `a..` may end without an operand, leaving `end` null, but `a..=` may not. Whether an
        // operand follows has to be asked first, because trying to parse one would turn `(0..)`
        // into an error.
        if (can_begin_expr(c, allow_struct)) {
          range.end = boxed(TOVARAN_TRY(parse_rhs(c, allow_struct, Precedence::Range)));
        } else if (range.closed) {
          return Err{c.error("expected expression after `..=`")};
        }
        lhs = make(std::move(range), c, start);
        break;
      }
      case Infix::Cast: {
        c.skip();
        // The type is read in its no-plus form so that a following `+` stays an operator: `a as u8
        // + b` is a sum whose left side is the cast.
        Type ty = TOVARAN_TRY(parse_type_no_plus(c));
        lhs = make(ExprCast{boxed(std::move(lhs)), make_ptr<Type>(std::move(ty))},
                   c, start);
        break;
      }
      // Not reached, since the loop breaks on this kind above; the case is listed so that the
      // switch covers each kind.
      case Infix::None: break;
    }
  }
  return lhs;
}

// `start` is taken before the first operand, attributes included, and handed on, so each fold made
// here covers the tokens from the beginning of the leftmost operand.
PResult<Expr> ambiguous_expr(Cursor& c, bool allow_struct) {
  uint32_t start = c.pos();
  Expr lhs = TOVARAN_TRY(unary_expr(c, allow_struct));
  return parse_binary(c, std::move(lhs), allow_struct, Precedence::Any, start);
}

// `(a, b)` and friends: comma-separated expressions, trailing comma allowed.
PResult<std::vector<Ptr<Expr>>> parse_expr_list(Cursor& inner, bool* trailing_comma) {
  return parse_comma_separated<Expr>(inner, [](Cursor& c) { return parse_expr(c); }, trailing_comma);
}

PResult<Member> parse_member(Cursor& c) {
  Member m;
  m.span = c.span();
  if (c.peek_any_ident()) {
    m.ident = *c.next().ident();
    return m;
  }
  if (c.peek_literal()) {
    const tokens::Literal& lit = *c.peek()->literal();
    auto value = tokens::int_value(lit.text, 32);
    // Only bare decimal digits name a tuple field. `.0` gives index 0, while `0x1` or `1u32` holds
    // other characters and falls through to the error, as does a number that `int_value` refuses.
    bool plain = !lit.text.empty() && lit.text.find_first_not_of("0123456789") == std::string::npos;
    if (plain && value.ok()) {
      c.skip();
      m.named = false;
      m.index = static_cast<uint32_t>(value.value());
      return m;
    }
  }
  return Err{c.error("expected identifier or integer")};
}

// `.0.1` arrives as the float literal `0.1`: two field accesses.
bool split_float_field(const tokens::Literal& lit, uint32_t& a, uint32_t& b) {
  const std::string& t = lit.text;
  size_t dot = t.find('.');
  // Both sides of the dot need text, so `1.` is no pair of fields. The outputs are written only on
  // success; on false the caller goes on to `parse_member`.
  if (dot == std::string::npos || dot == 0 || dot + 1 >= t.size()) return false;
  std::string_view x(t.data(), dot), y(t.data() + dot + 1, t.size() - dot - 1);
  auto digits = [](std::string_view s) {
    // Nine digits at most keep the value within 32 bits: 999999999 is below 4294967295, so the
    // casts below lose nothing. The digit test also turns away exponents and suffixes, such as
    // `0.1f32`.
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(x) || !digits(y)) return false;
  // The views point into the middle of the literal and end in no null, which `strtoul` needs,
  // hence the copies. Base 10 is given so that a leading zero is not read as octal.
  a = static_cast<uint32_t>(std::strtoul(std::string(x).c_str(), nullptr, 10));
  b = static_cast<uint32_t>(std::strtoul(std::string(y).c_str(), nullptr, 10));
  return true;
}

PResult<Expr> trailer_expr(Cursor& c, bool allow_struct, uint32_t start, Expr e);
PResult<Expr> atom_expr(Cursor& c, bool allow_struct);

PResult<Expr> unary_expr(Cursor& c, bool allow_struct) {
  // Each prefix operator recurses into this function while its guard is still held, so a long run
  // such as `- - - x` is stopped by the budget before it can exhaust the stack.
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Expr e;
  // Matches a single `&` even when another follows, so `&&x` is read as two nested references, one
  // per recursion.
  if (c.peek_punct("&")) {
    c.skip();
    // `raw` is an ordinary name unless `const` or `mut` comes next: `&raw const x` takes a raw
    // address, while `&raw` and `&raw.f` are references to something called `raw`.
    if (c.peek(0) && c.peek(0)->is_ident("raw") &&
        (c.peek_keyword("const", 1) || c.peek_keyword("mut", 1))) {
      c.skip();
      bool is_mut = c.next().is_ident("mut");
      Expr inner = TOVARAN_TRY(unary_expr(c, allow_struct));
      e = make(ExprRawAddr{is_mut, boxed(std::move(inner))}, c, start);
    } else {
      bool is_mut = c.eat_keyword("mut");
      Expr inner = TOVARAN_TRY(unary_expr(c, allow_struct));
      e = make(ExprReference{is_mut, boxed(std::move(inner))}, c, start);
    }
  } else if (c.peek_punct("*") || c.peek_punct_exact("!") || c.peek_punct("-")) {
    // Trailers are applied in the last branch, inside the recursion, so they bind tighter than the
    // prefix: `-a.b` negates the field and `*p?` dereferences the result of `?`.
    UnOp op = c.peek_punct("*") ? UnOp::Deref : c.peek_punct("!") ? UnOp::Not : UnOp::Neg;
    c.skip();
    Expr inner = TOVARAN_TRY(unary_expr(c, allow_struct));
    e = make(ExprUnary{op, boxed(std::move(inner))}, c, start);
  } else {
    // Taken after the attributes, so the atom and its trailers do not cover them. Only the
    // finished outer node is widened below to start at the first attribute.
    uint32_t atom_start = c.pos();
    Expr atom = TOVARAN_TRY(atom_expr(c, allow_struct));
    e = TOVARAN_TRY(trailer_expr(c, allow_struct, atom_start, std::move(atom)));
  }
  if (!attrs.empty()) {
    e.attrs = std::move(attrs);
    e.slice = c.since(start);
  }
  return e;
}

PResult<Expr> trailer_expr(Cursor& c, bool allow_struct, uint32_t start, Expr e) {
  // Opens with a cost of zero, so an operand without trailers claims nothing extra here. Each
  // trailer then adds one unit, because each wraps the expression in one more node; `a.b.c.d` adds
  // three.
  DepthGuard depth(c, 0);
  while (true) {
    if (c.peek_punct_exact("?")) {
      c.skip();
      e = make(ExprTry{boxed(std::move(e))}, c, start);
    } else if (c.peek_punct_exact(".")) {
      c.skip();
      uint32_t a = 0, b = 0;
      if (c.peek_keyword("await")) {
        c.skip();
        e = make(ExprAwait{boxed(std::move(e))}, c, start);
      } else if (c.peek_literal() && split_float_field(*c.peek()->literal(), a, b)) {
        // `.0.1` is one literal and two field accesses: two units.
        Span span = c.next().span();
        // The literal is one token and cannot be cut. In `t.0.1` the inner access `t.0` therefore
        // gets a slice that also runs to the end of the literal, and both members carry the same
        // span.
        e = make(ExprField{boxed(std::move(e)), Member{{}, a, false, span}}, c, start);
        if (!depth.add()) return Err{c.too_deep()};
        e = make(ExprField{boxed(std::move(e)), Member{{}, b, false, span}}, c, start);
      } else {
        Member member = TOVARAN_TRY(parse_member(c));
        // The `<` is looked for at offset 2 because `::` takes two tokens. Once a turbofish is
        // seen the call is certain, so a missing argument list is an error. A tuple index never
        // makes a method call: `t.0(x)` becomes a field and then, on the next turn, a call of it.
        bool turbofish = c.peek_punct("::") && c.peek_punct("<", 2);
        if (member.named && (turbofish || c.peek_group(Delimiter::Parenthesis))) {
          ExprMethodCall call;
          call.receiver = boxed(std::move(e));
          call.method = member.ident;
          if (turbofish) call.turbofish = TOVARAN_TRY(parse_angle_bracketed_args(c));
          Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Parenthesis));
          call.args = TOVARAN_TRY(parse_expr_list(inner, nullptr));
          e = make(std::move(call), c, start);
        } else {
          e = make(ExprField{boxed(std::move(e)), std::move(member)}, c, start);
        }
      }
    } else if (c.peek_group(Delimiter::Parenthesis)) {
      // Inside delimiters a brace is no longer ambiguous, so elements are read by `parse_expr`,
      // which allows struct literals again whatever `allow_struct` is here: `if f(S { a: 1 }) {}`
      // parses.
      Cursor inner = c.enter(*c.next().group());
      std::vector<Ptr<Expr>> args = TOVARAN_TRY(parse_expr_list(inner, nullptr));
      e = make(ExprCall{boxed(std::move(e)), std::move(args)}, c, start);
    } else if (c.peek_group(Delimiter::Bracket)) {
      Cursor inner = c.enter(*c.next().group());
      Expr index = TOVARAN_TRY(parse_expr(inner));
      // Exactly one expression may stand between the brackets, so `a[1, 2]` is refused.
      TOVARAN_TRY(inner.expect_end());
      e = make(ExprIndex{boxed(std::move(e)), boxed(std::move(index))}, c, start);
    } else {
      break;
    }
    if (!depth.add()) return Err{c.too_deep()};
  }
  return e;
}

// An optional operand of `return`, `break` and `yield`.
PResult<Ptr<Expr>> parse_opt_operand(Cursor& c, bool allow_struct) {
  // A missing operand is a null pointer, not an error, as in `return;`. When there is one it is
  // read with all infix operators, so `return a + b` returns the sum.
  if (!can_begin_expr(c, allow_struct)) return Ptr<Expr>();
  return boxed(TOVARAN_TRY(ambiguous_expr(c, allow_struct)));
}

PResult<Expr> parse_closure(Cursor& c, bool allow_struct, uint32_t start) {
  ExprClosure closure;
  if (c.peek_keyword("static")) {
    c.skip();
    closure.is_static = true;
  }
  closure.is_async = c.eat_keyword("async");
  closure.capture = c.eat_keyword("move");
  if (c.peek_punct("||")) {
    c.skip(2);
  } else {
    TOVARAN_TRY(c.expect_punct("|"));
    while (!c.peek_punct("|")) {
      uint32_t param_start = c.pos();
      ClosureParam param;
      param.attrs = TOVARAN_TRY(parse_outer_attrs(c));
      // The plain pattern form is used, not the one taking `|` alternatives, since a `|` here has
      // to close the parameter list.
      param.pat = make_ptr<Pat>(TOVARAN_TRY(parse_pat(c)));
      if (c.peek_punct(":") && !c.peek_punct("::")) {
        c.skip();
        param.ty = TOVARAN_TRY(parse_type_ptr(c));
      }
      param.slice = c.since(param_start);
      closure.inputs.push_back(std::move(param));
      // Leaves the closing bar for the skip after the loop. With the loop's own test this accepts
      // both `|a, b|` and the trailing comma in `|a, b,|`.
      if (c.peek_punct("|")) break;
      TOVARAN_TRY(c.expect_punct(","));
    }
    c.skip();
  }
  if (c.peek_punct("->")) {
    c.skip(2);
    closure.output = TOVARAN_TRY(parse_type_no_plus_ptr(c));
    // A closure with a written return type needs a braced body. Without one the body is any
    // expression and reaches as far right as it can: `|x| x + 1` is a closure returning the sum.
    uint32_t body_start = c.pos();
    Block block = TOVARAN_TRY(parse_block(c));
    closure.body = boxed(make(ExprBlock{std::nullopt, std::move(block)}, c, body_start));
  } else {
    closure.body = boxed(TOVARAN_TRY(ambiguous_expr(c, allow_struct)));
  }
  return make(std::move(closure), c, start);
}

PResult<Expr> parse_if(Cursor& c, uint32_t start) {
  c.skip();  // if
  ExprIf node;
  // Struct literals are barred in the condition, so in `if x {}` the brace opens the branch
  // instead of continuing `x`.
  node.cond = boxed(TOVARAN_TRY(parse_expr_no_struct(c)));
  node.then_branch = TOVARAN_TRY(parse_block(c));
  if (c.eat_keyword("else")) {
    uint32_t else_start = c.pos();
    if (c.peek_keyword("if")) {
      // The recursion goes straight to `parse_if`, past the guards in `unary_expr` and
      // `atom_expr`, so it claims its own. The guards of earlier links are still held, which
      // bounds the length of an `else if` chain.
      DepthGuard depth(c);
      if (depth.exceeded()) return Err{c.too_deep()};
      node.else_branch = boxed(TOVARAN_TRY(parse_if(c, else_start)));
    } else if (c.peek_group(Delimiter::Brace)) {
      Block block = TOVARAN_TRY(parse_block(c));
      node.else_branch = boxed(make(ExprBlock{std::nullopt, std::move(block)}, c, else_start));
    } else {
      Lookahead look(c);
      look.keyword("if");
      look.punct("{");
      return Err{look.error()};
    }
  }
  return make(std::move(node), c, start);
}

// Decides, without consuming, whether a match arm's body may end without a comma. Keywords such as
// `unsafe` and `const` count only with a brace directly after them; for a label the colon is
// sought at offset 2, as a lifetime takes two tokens.
bool peek_block_like(const Cursor& c) {
  if (c.peek_group(Delimiter::Brace)) return true;
  for (std::string_view kw : {"if", "match", "loop", "while", "for"}) {
    if (c.peek_keyword(kw)) return true;
  }
  for (std::string_view kw : {"unsafe", "const", "try"}) {
    if (c.peek_keyword(kw) && c.peek_group(Delimiter::Brace, 1)) return true;
  }
  if (c.peek_keyword("async")) {
    size_t n = c.peek_keyword("move", 1) ? 2 : 1;
    return c.peek_group(Delimiter::Brace, n);
  }
  return c.peek_lifetime() && c.peek_punct(":", 2) && !c.peek_punct("::", 2);
}

PResult<Arm> parse_arm(Cursor& c) {
  uint32_t start = c.pos();
  Arm arm;
  arm.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  arm.pat = make_ptr<Pat>(TOVARAN_TRY(parse_pat_multi(c)));
  if (c.eat_keyword("if")) arm.guard = boxed(TOVARAN_TRY(parse_expr(c)));
  TOVARAN_TRY(c.expect_punct("=>"));
  if (peek_block_like(c)) {
    // A block-like body ends the arm; what follows starts the next one.
    arm.body = boxed(TOVARAN_TRY(atom_expr(c, true)));
    // The comma is optional here because the body was read as an atom, with no trailers or
    // operators. In `A => {} -1 => x` the `-1` thus begins the next pattern and is not subtracted
    // from the block.
    c.eat_punct(",");
  } else {
    arm.body = boxed(TOVARAN_TRY(parse_expr(c)));
    // Only the last arm may leave out the comma after a body that is not block-like.
    if (!c.eof()) TOVARAN_TRY(c.expect_punct(","));
  }
  arm.slice = c.since(start);
  return arm;
}

PResult<Expr> parse_match(Cursor& c, uint32_t start) {
  c.skip();  // match
  ExprMatch node;
  node.expr = boxed(TOVARAN_TRY(parse_expr_no_struct(c)));
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Brace));
  // Inner attributes are checked and stepped over but not stored in the node; they remain only in
  // its slice. They have to go first, since `parse_arm` reads outer attributes alone.
  TOVARAN_TRY(parse_inner_attrs(inner));
  while (!inner.eof()) node.arms.push_back(TOVARAN_TRY(parse_arm(inner)));
  return make(std::move(node), c, start);
}

PResult<Expr> parse_struct_body(Cursor& c, std::optional<QSelf> qself, Path path,
                                uint32_t start) {
  ExprStruct node{std::move(qself), std::move(path), {}, false, nullptr};
  // The cursor has to be at a brace group already, which `path_expr` checks before calling; the
  // group is taken here without a test.
  Cursor inner = c.enter(*c.next().group());
  while (!inner.eof()) {
    uint32_t field_start = inner.pos();
    std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(inner));
    if (inner.peek_punct_exact("..")) {
      inner.skip(2);
      node.dot2 = true;
      // `S { .. }` leaves `rest` null with `dot2` set, so the flag is what tells it from a literal
      // without `..`. Nothing may follow the base expression, not even a comma.
      if (!inner.eof()) node.rest = boxed(TOVARAN_TRY(parse_expr(inner)));
      TOVARAN_TRY(inner.expect_end());
      break;
    }
    FieldValue field;
    field.attrs = std::move(attrs);
    field.member = TOVARAN_TRY(parse_member(inner));
    if (inner.peek_punct(":") && !inner.peek_punct("::")) {
      inner.skip();
      field.expr = boxed(TOVARAN_TRY(parse_expr(inner)));
    } else if (field.member.named) {
      field.shorthand = true;
      // The name just read is the single token before the cursor. `S { a }` gets a path expression
      // `a` covering that token, so a field's `expr` is set in either form. `S { 0 }` is refused,
      // as an index cannot name a variable.
      TokenSlice name = inner.since(inner.pos() - 1);
      field.expr = boxed(make(ExprPath{std::nullopt, make_ident_path(field.member.ident)}, name));
    } else {
      return Err{inner.error("expected `:`")};
    }
    field.slice = inner.since(field_start);
    node.fields.push_back(std::move(field));
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  return make(std::move(node), c, start);
}

// Paths, macro calls and struct literals.
PResult<Expr> path_expr(Cursor& c, bool allow_struct, uint32_t start) {
  auto [qself, path] = TOVARAN_TRY(parse_qpath(c, PathStyle::Expr));
  if (!qself && c.peek_punct_exact("!") && c.peek(1) && c.peek(1)->group() &&
      c.peek(1)->group()->delimiter != Delimiter::None) {
    // The exact match above keeps `a != b` from looking like a macro call, and groups without
    // visible delimiters are not accepted as a body. The body stays as raw tokens, since its
    // grammar is the macro's own.
    c.skip();
    uint32_t body_at = c.pos();
    Delimiter d = c.next().group()->delimiter;
    return make(ExprMacro{std::move(path), d, c.since(body_at)}, c, start);
  }
  if (allow_struct && c.peek_group(Delimiter::Brace)) {
    return parse_struct_body(c, std::move(qself), std::move(path), start);
  }
  return make(ExprPath{std::move(qself), std::move(path)}, c, start);
}

PResult<Expr> paren_expr(Cursor& c, uint32_t start) {
  Cursor inner = c.enter(*c.next().group());
  // The comma, not the parentheses, makes a tuple: `()` is an empty tuple, `(a)` an `ExprParen`,
  // and `(a,)` a tuple of one, where the list after the comma is empty.
  if (inner.eof()) return make(ExprTuple{}, c, start);
  Expr first = TOVARAN_TRY(parse_expr(inner));
  if (inner.eof()) return make(ExprParen{boxed(std::move(first))}, c, start);
  TOVARAN_TRY(inner.expect_punct(","));
  std::vector<Ptr<Expr>> elems = TOVARAN_TRY(parse_expr_list(inner, nullptr));
  elems.insert(elems.begin(), boxed(std::move(first)));
  return make(ExprTuple{std::move(elems)}, c, start);
}

PResult<Expr> bracket_expr(Cursor& c, uint32_t start) {
  Cursor inner = c.enter(*c.next().group());
  if (inner.eof()) return make(ExprArray{}, c, start);
  Expr first = TOVARAN_TRY(parse_expr(inner));
  // What follows the first element decides the form: `[a; n]` is a repeat with exactly one length,
  // and anything else has to be a comma list. `[]` has already returned as an empty array.
  if (inner.peek_punct_exact(";")) {
    inner.skip();
    Expr len = TOVARAN_TRY(parse_expr(inner));
    TOVARAN_TRY(inner.expect_end());
    return make(ExprRepeat{boxed(std::move(first)), boxed(std::move(len))}, c, start);
  }
  std::vector<Ptr<Expr>> elems;
  elems.push_back(boxed(std::move(first)));
  if (!inner.eof()) {
    TOVARAN_TRY(inner.expect_punct(","));
    std::vector<Ptr<Expr>> rest = TOVARAN_TRY(parse_expr_list(inner, nullptr));
    for (auto& r : rest) elems.push_back(std::move(r));
  }
  return make(ExprArray{std::move(elems)}, c, start);
}

// A fragment (`$e:expr`): the expression inside, whose tokens are the whole
// group, so that it prints back in its group and binds as one operand.
PResult<Expr> invisible_group_expr(Cursor& c, uint32_t start) {
  Cursor inner = c.enter(*c.next().group());
  Expr e = TOVARAN_TRY(parse_expr(inner));
  TOVARAN_TRY(inner.expect_end());
  // This is also the mark `is_comparison` looks for, so a comparison inside a fragment may be an
  // operand of another one.
  e.slice = c.since(start);
  return e;
}

// `'a: loop {}` and the other labelled forms.
PResult<Expr> labelled_expr(Cursor& c, uint32_t start) {
  Lifetime label = TOVARAN_TRY(parse_lifetime(c));
  TOVARAN_TRY(c.expect_punct(":"));
  if (c.eat_keyword("loop")) {
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprLoop{label, std::move(body)}, c, start);
  }
  if (c.eat_keyword("while")) {
    Expr cond = TOVARAN_TRY(parse_expr_no_struct(c));
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprWhile{label, boxed(std::move(cond)), std::move(body)}, c, start);
  }
  if (c.eat_keyword("for")) {
    Pat pat = TOVARAN_TRY(parse_pat_multi(c));
    TOVARAN_TRY(c.expect_keyword("in"));
    Expr iter = TOVARAN_TRY(parse_expr_no_struct(c));
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprForLoop{label, make_ptr<Pat>(std::move(pat)), boxed(std::move(iter)),
                            std::move(body)},
                c, start);
  }
  if (c.peek_group(Delimiter::Brace)) {
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprBlock{label, std::move(body)}, c, start);
  }
  Lookahead look(c);
  look.keyword("loop");
  look.keyword("while");
  look.keyword("for");
  look.punct("{");
  return Err{look.error()};
}

PResult<Expr> atom_expr(Cursor& c, bool allow_struct) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  if (c.peek_group(Delimiter::None)) return invisible_group_expr(c, start);
  if (peek_lit(c)) return make(ExprLit{TOVARAN_TRY(parse_lit(c))}, c, start);
  if (c.peek_keyword("async")) {
    // `n` is where the brace would be, 2 after `async move` and 1 after `async`. If it is not
    // there the keyword belongs to a closure, and nothing has been consumed yet, so
    // `parse_closure` reads it afresh.
    size_t n = c.peek_keyword("move", 1) ? 2 : 1;
    if (c.peek_group(Delimiter::Brace, n)) {
      c.skip(n);
      Block body = TOVARAN_TRY(parse_block(c));
      return make(ExprAsync{n == 2, std::move(body)}, c, start);
    }
    return parse_closure(c, allow_struct, start);
  }
  if (c.peek_keyword("static") || c.peek_keyword("move") || c.peek_punct("|")) {
    return parse_closure(c, allow_struct, start);
  }
  if (c.peek_keyword("const") && c.peek_group(Delimiter::Brace, 1)) {
    c.skip();
    return make(ExprConst{TOVARAN_TRY(parse_block(c))}, c, start);
  }
  if (c.peek_keyword("unsafe") && c.peek_group(Delimiter::Brace, 1)) {
    c.skip();
    return make(ExprUnsafe{TOVARAN_TRY(parse_block(c))}, c, start);
  }
  if (c.peek_keyword("try") && c.peek_group(Delimiter::Brace, 1)) {
    c.skip();
    return make(ExprTryBlock{TOVARAN_TRY(parse_block(c))}, c, start);
  }
  if (c.peek_lifetime()) return labelled_expr(c, start);
  if (c.eat_keyword("loop")) {
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprLoop{std::nullopt, std::move(body)}, c, start);
  }
  if (c.eat_keyword("while")) {
    Expr cond = TOVARAN_TRY(parse_expr_no_struct(c));
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprWhile{std::nullopt, boxed(std::move(cond)), std::move(body)}, c, start);
  }
  if (c.eat_keyword("for")) {
    Pat pat = TOVARAN_TRY(parse_pat_multi(c));
    TOVARAN_TRY(c.expect_keyword("in"));
    Expr iter = TOVARAN_TRY(parse_expr_no_struct(c));
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprForLoop{std::nullopt, make_ptr<Pat>(std::move(pat)), boxed(std::move(iter)),
                            std::move(body)},
                c, start);
  }
  if (c.peek_keyword("if")) return parse_if(c, start);
  if (c.peek_keyword("match")) return parse_match(c, start);
  if (c.peek_group(Delimiter::Brace)) {
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprBlock{std::nullopt, std::move(body)}, c, start);
  }
  if (c.peek_group(Delimiter::Parenthesis)) return paren_expr(c, start);
  if (c.peek_group(Delimiter::Bracket)) return bracket_expr(c, start);
  if (c.eat_keyword("let")) {
    Pat pat = TOVARAN_TRY(parse_pat_multi(c));
    // The exact match refuses `let p == x`, whose first character alone would pass for `=`.
    if (!c.peek_punct_exact("=")) return Err{c.error("expected `=`")};
    c.skip();
    // The finished `let` goes back up as an operand, so in `if let p = a && b` the outer loop
    // folds `&& b` onto the whole `let`.
    uint32_t scrutinee_start = c.pos();
    Expr lhs = TOVARAN_TRY(unary_expr(c, allow_struct));
    // `let p = a && b` binds `a` only: the rest belongs to the condition.
    Expr scrutinee = TOVARAN_TRY(
        parse_binary(c, std::move(lhs), allow_struct, Precedence::Compare, scrutinee_start));
    return make(ExprLet{make_ptr<Pat>(std::move(pat)), boxed(std::move(scrutinee))},
                c, start);
  }
  if (c.eat_keyword("return")) {
    return make(ExprReturn{TOVARAN_TRY(parse_opt_operand(c, allow_struct))}, c, start);
  }
  if (c.eat_keyword("yield")) {
    return make(ExprYield{TOVARAN_TRY(parse_opt_operand(c, allow_struct))}, c, start);
  }
  if (c.eat_keyword("break")) {
    ExprBreak node;
    // The label has to be taken before the operand is looked for. A lifetime can also begin an
    // expression, so `break 'a` would otherwise be read as the start of a labelled loop.
    if (c.peek_lifetime()) node.label = TOVARAN_TRY(parse_lifetime(c));
    node.expr = TOVARAN_TRY(parse_opt_operand(c, allow_struct));
    return make(std::move(node), c, start);
  }
  if (c.eat_keyword("continue")) {
    ExprContinue node;
    if (c.peek_lifetime()) node.label = TOVARAN_TRY(parse_lifetime(c));
    return make(std::move(node), c, start);
  }
  if (c.eat_keyword("box")) {
    // No longer part of the language; kept as tokens.
    TOVARAN_TRY(unary_expr(c, allow_struct));
    return make(ExprVerbatim{}, c, start);
  }
  if (c.peek_punct_exact("..") || c.peek_punct_exact("..=")) {
    bool closed = c.peek_punct_exact("..=");
    c.skip(closed ? 3 : 2);
    ExprRange range{nullptr, nullptr, closed};
    if (can_begin_expr(c, allow_struct)) {
      // Takes all that binds tighter than a range, so `..a + 1` ends at the sum, while a following
      // `=` is left alone.
      range.end = boxed(TOVARAN_TRY(parse_rhs(c, allow_struct, Precedence::Range)));
    } else if (closed) {
      return Err{c.error("expected expression after `..=`")};
    }
    return make(std::move(range), c, start);
  }
  if (c.peek_underscore()) {
    c.skip();
    return make(ExprInfer{}, c, start);
  }
  if (peek_path_start(c, PathStyle::Expr)) return path_expr(c, allow_struct, start);
  return Err{c.error("expected expression")};
}

}  // namespace

// Has to keep step with what `unary_expr` and `atom_expr` accept, because optional operands depend
// on it. A start missing here leaves the operand unread; one listed wrongly turns a valid `return`
// or `a..` into an error.
bool peek_expr_start(const Cursor& c) {
  auto* t = c.peek();
  if (!t) return false;
  // Counts a brace group as a start in every context, which is why `can_begin_expr` rules braces
  // out before calling this.
  if (t->literal() || t->group()) return true;
  if (c.peek_lifetime()) return true;
  if (c.peek_ident() || c.peek_underscore()) return true;
  static constexpr std::string_view kKeywords[] = {
      "async", "box",  "break", "const", "continue", "crate", "false",  "for",
      "if",    "let",  "loop",  "match", "move",     "return", "self",  "Self",
      "static", "super", "true", "try",  "unsafe",   "while", "yield"};
  for (std::string_view kw : kKeywords) {
    if (c.peek_keyword(kw)) return true;
  }
  std::string_view op = c.peek_operator();
  // Operators are compared whole, so compounds need their own entries: `&&` begins a double
  // reference, `||` a closure without parameters, and `<<` a qualified path whose type is itself
  // qualified. `#` begins an attribute.
  static constexpr std::string_view kOps[] = {"!", "-", "*", "&", "&&", "|", "||",
                                              "..", "..=", "<", "<<", "::", "#"};
  for (std::string_view o : kOps) {
    if (op == o) return true;
  }
  return false;
}

PResult<Expr> parse_expr(Cursor& c) {
  // A literal that ends the input is the whole expression (the value of a
  // doc attribute, mostly): built directly, as the full descent through the
  // unary and atom productions would, once their budget is granted.
  if (peek_lit(c) && !c.peek(1) && c.budget().admits(2 * Budget::kNestCost)) {
    uint32_t start = c.pos();
    return make(ExprLit{TOVARAN_TRY(parse_lit(c))}, c, start);
  }
  // Also taken by a lone literal when the budget is too small for the short way; the descent then
  // reports the input as too deep. Either way `1` is refused below a limit of 8, one guard of 4
  // each for the unary and atom levels.
  return ambiguous_expr(c, true);
}

PResult<Expr> parse_expr_no_struct(Cursor& c) { return ambiguous_expr(c, false); }

PResult<Expr> parse_const_argument(Cursor& c) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  if (c.peek_group(Delimiter::None)) return invisible_group_expr(c, start);
  if (peek_lit(c)) return make(ExprLit{TOVARAN_TRY(parse_lit(c))}, c, start);
  // The only operator allowed without braces is a minus before a literal. `-1` is accepted, but in
  // `N + 1` only `N` is read and the rest is left for the caller.
  if (c.peek_punct("-") && c.peek_literal(1)) {
    c.skip();
    uint32_t lit_start = c.pos();
    Lit lit = TOVARAN_TRY(parse_lit(c));
    // The literal's own slice is passed, as the outer node alone should include the minus.
    Expr inner = make(ExprLit{std::move(lit)}, c.since(lit_start));
    return make(ExprUnary{UnOp::Neg, boxed(std::move(inner))}, c, start);
  }
  if (c.peek_group(Delimiter::Brace)) {
    Block body = TOVARAN_TRY(parse_block(c));
    return make(ExprBlock{std::nullopt, std::move(body)}, c, start);
  }
  if (peek_path_start(c, PathStyle::Expr)) {
    auto [qself, path] = TOVARAN_TRY(parse_qpath(c, PathStyle::Expr));
    return make(ExprPath{std::move(qself), std::move(path)}, c, start);
  }
  return Err{c.error("expected a literal, a block or a path")};
}

PResult<Expr> parse_expr(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_expr(c); });
}

// ---- Description ----

namespace {

// Brings its own leading space and is empty for null, so callers add no separator: `(return)`
// without an operand, `(return (lit 1))` with one.
std::string opt(const Ptr<Expr>& e) { return e ? " " + debug(*e) : std::string(); }

std::string label(const std::optional<Lifetime>& l) {
  return l ? " '" + l->ident.text : std::string();
}

std::string member(const Member& m) { return m.named ? m.ident.printed() : std::to_string(m.index); }

// `head` comes with its opening parenthesis unclosed, and this adds the closing one; callers must
// not.
std::string list(std::string head, const std::vector<Ptr<Expr>>& elems) {
  for (auto& e : elems) head += " " + debug(*e);
  return head + ")";
}

std::string qpath(const std::optional<QSelf>& qself, const Path& path) {
  if (!qself) return debug(path);
  return "<" + debug(*qself->ty) + (qself->has_as ? " as " : " ") +
         std::to_string(qself->position) + ">" + debug(path);
}

// `std::visit` needs an overload for each alternative, so a new node type does not compile until
// it is described here. Blocks and macro bodies were never parsed, so only their presence, label
// or path is shown.
struct ExprDebug {
  std::string operator()(const ExprArray& e) const { return list("(array", e.elems); }
  std::string operator()(const ExprAssign& e) const {
    return "(assign " + debug(*e.left) + " " + debug(*e.right) + ")";
  }
  std::string operator()(const ExprAsync& e) const { return e.capture ? "(async move)" : "(async)"; }
  std::string operator()(const ExprAwait& e) const { return "(await " + debug(*e.base) + ")"; }
  std::string operator()(const ExprBinary& e) const {
    return "(binary " + std::string(bin_op_text(e.op)) + " " + debug(*e.left) + " " +
           debug(*e.right) + ")";
  }
  std::string operator()(const ExprBlock& e) const { return "(block" + label(e.label) + ")"; }
  std::string operator()(const ExprBreak& e) const {
    return "(break" + label(e.label) + opt(e.expr) + ")";
  }
  std::string operator()(const ExprCall& e) const { return list("(call " + debug(*e.func), e.args); }
  std::string operator()(const ExprCast& e) const {
    return "(cast " + debug(*e.expr) + " " + debug(*e.ty) + ")";
  }
  std::string operator()(const ExprClosure& e) const {
    std::string out = "(closure";
    if (e.is_static) out += " static";
    if (e.is_async) out += " async";
    if (e.capture) out += " move";
    out += " (";
    for (size_t i = 0; i < e.inputs.size(); ++i) {
      if (i) out += ", ";
      out += debug(*e.inputs[i].pat);
      if (e.inputs[i].ty) out += ": " + debug(*e.inputs[i].ty);
    }
    out += ")";
    if (e.output) out += " -> " + debug(*e.output);
    return out + " " + debug(*e.body) + ")";
  }
  std::string operator()(const ExprConst&) const { return "(const)"; }
  std::string operator()(const ExprContinue& e) const { return "(continue" + label(e.label) + ")"; }
  std::string operator()(const ExprField& e) const {
    return "(field " + debug(*e.base) + " " + member(e.member) + ")";
  }
  std::string operator()(const ExprForLoop& e) const {
    return "(for" + label(e.label) + " " + debug(*e.pat) + " " + debug(*e.expr) + ")";
  }
  std::string operator()(const ExprIf& e) const {
    // The `then` branch is left out of the text, so two `if` expressions that differ only there
    // are described alike.
    return "(if " + debug(*e.cond) + (e.else_branch ? " else" + opt(e.else_branch) : "") + ")";
  }
  std::string operator()(const ExprIndex& e) const {
    return "(index " + debug(*e.base) + " " + debug(*e.index) + ")";
  }
  std::string operator()(const ExprInfer&) const { return "_"; }
  std::string operator()(const ExprLet& e) const {
    return "(let " + debug(*e.pat) + " " + debug(*e.expr) + ")";
  }
  std::string operator()(const ExprLit& e) const { return "(lit " + e.lit.text() + ")"; }
  std::string operator()(const ExprLoop& e) const { return "(loop" + label(e.label) + ")"; }
  std::string operator()(const ExprMacro& e) const { return "(macro " + debug(e.path) + "!)"; }
  std::string operator()(const ExprMatch& e) const {
    std::string out = "(match " + debug(*e.expr);
    for (const Arm& arm : e.arms) {
      out += " (arm " + debug(*arm.pat);
      if (arm.guard) out += " if " + debug(*arm.guard);
      out += " => " + debug(*arm.body) + ")";
    }
    return out + ")";
  }
  std::string operator()(const ExprMethodCall& e) const {
    std::string head = "(method " + debug(*e.receiver) + " " + e.method.printed();
    if (e.turbofish) {
      head += "::<";
      for (size_t i = 0; i < e.turbofish->args.size(); ++i) {
        const GenericArgument& a = e.turbofish->args[i];
        if (i) head += ", ";
        // Tries the type, then the expression, and takes the argument for a lifetime when both are
        // null.
        head += a.ty ? debug(*a.ty) : a.expr ? debug(*a.expr) : "'" + a.lifetime.ident.text;
      }
      head += ">";
    }
    return list(std::move(head), e.args);
  }
  std::string operator()(const ExprParen& e) const { return "(paren " + debug(*e.expr) + ")"; }
  std::string operator()(const ExprPath& e) const { return "(path " + qpath(e.qself, e.path) + ")"; }
  std::string operator()(const ExprRange& e) const {
    return "(range" + opt(e.start) + (e.closed ? " ..=" : " ..") + opt(e.end) + ")";
  }
  std::string operator()(const ExprRawAddr& e) const {
    return std::string("(raw ") + (e.is_mut ? "mut " : "const ") + debug(*e.expr) + ")";
  }
  std::string operator()(const ExprReference& e) const {
    return std::string("(ref ") + (e.is_mut ? "mut " : "") + debug(*e.expr) + ")";
  }
  std::string operator()(const ExprRepeat& e) const {
    return "(repeat " + debug(*e.expr) + " " + debug(*e.len) + ")";
  }
  std::string operator()(const ExprReturn& e) const { return "(return" + opt(e.expr) + ")"; }
  std::string operator()(const ExprStruct& e) const {
    std::string out = "(struct " + qpath(e.qself, e.path);
    for (const FieldValue& f : e.fields) {
      out += " " + member(f.member);
      // The expression made up for a shorthand field is not printed, which keeps `S { a }` apart
      // from `S { a: a }`.
      if (!f.shorthand) out += ":" + debug(*f.expr);
    }
    if (e.dot2) out += " .." + (e.rest ? debug(*e.rest) : std::string());
    return out + ")";
  }
  std::string operator()(const ExprTry& e) const { return "(try " + debug(*e.expr) + ")"; }
  std::string operator()(const ExprTryBlock&) const { return "(try_block)"; }
  std::string operator()(const ExprTuple& e) const { return list("(tuple", e.elems); }
  std::string operator()(const ExprUnary& e) const {
    // Indexed by `UnOp`, so the order has to be that of its enumerators: dereference, not, negate.
    static constexpr std::string_view kOps[] = {"*", "!", "-"};
    return "(unary " + std::string(kOps[static_cast<size_t>(e.op)]) + " " + debug(*e.expr) + ")";
  }
  std::string operator()(const ExprUnsafe&) const { return "(unsafe)"; }
  std::string operator()(const ExprVerbatim&) const { return "(verbatim)"; }
  std::string operator()(const ExprWhile& e) const {
    return "(while" + label(e.label) + " " + debug(*e.cond) + ")";
  }
  std::string operator()(const ExprYield& e) const { return "(yield" + opt(e.expr) + ")"; }
};

}  // namespace

// Recurses once per level of the tree through the visitor. For parsed trees the depth is bounded
// by the budget claimed while they were built.
std::string debug(const Expr& expr) { return std::visit(ExprDebug{}, expr.value); }

}  // namespace tovaran::syntax
