// The empty symbol, the longest small symbol, and an escaped literal that
// reads as "abc" all compile.
use tovaran_sdk::{symbol_short, Symbol};

pub const EMPTY: Symbol = symbol_short!("");
pub const NINE: Symbol = symbol_short!("abcdefghi");
pub const ESCAPED: Symbol = symbol_short!("a\x62c");
pub const RAW: Symbol = symbol_short!(r"raw_9");
