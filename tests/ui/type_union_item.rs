// Unions are refused by both macros at the `union` keyword.
// expect-error 7:5: unions are unsupported as contract types
// expect-error 13:5: unions are unsupported as contract errors
use tovaran_sdk::{contracterror, contracttype};

#[contracttype]
pub union Bits {
    a: u32,
    b: i32,
}

#[contracterror]
pub union ErrorBits {
    a: u32,
}
