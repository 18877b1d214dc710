//! An example contract. It grows with the macros: for now it names its
//! symbols through `symbol_short!`.

use tovaran_sdk::{symbol_short, Symbol};

pub const HELLO: Symbol = symbol_short!("hello");
pub const COUNTER: Symbol = symbol_short!("COUNTER");
