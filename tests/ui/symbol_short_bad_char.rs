// The first byte outside [a-zA-Z0-9_] is named by its value.
// expect-error 6:37: symbol bad char: encountered 45, supported range [a-zA-Z0-9_]
// expect-error 7:37: symbol bad char: encountered 195, supported range [a-zA-Z0-9_]
use tovaran_sdk::{symbol_short, Symbol};

pub const A: Symbol = symbol_short!("a-b");
pub const B: Symbol = symbol_short!("é");
