// The input must be exactly one string literal.
// expect-error 7:23: unexpected end of input, expected string literal
// expect-error 8:37: expected string literal
// expect-error 9:40: unexpected token
use tovaran_sdk::{symbol_short, Symbol};

pub const A: Symbol = symbol_short!();
pub const B: Symbol = symbol_short!(abc);
pub const C: Symbol = symbol_short!("a", "b");
