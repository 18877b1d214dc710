// A literal of more than nine bytes is no small symbol.
// expect-error 6:37: symbol too long: length 10, max 9
// expect-error 7:37: symbol too long: length 10, max 9
use tovaran_sdk::{symbol_short, Symbol};

pub const A: Symbol = symbol_short!("abcdefghij");
pub const B: Symbol = symbol_short!("\u{e9}\u{e9}\u{e9}\u{e9}\u{e9}");
