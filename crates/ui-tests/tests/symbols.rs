//! Short symbols end to end: the constants the macros emit hold the symbols
//! their literals name, under both crate paths.

use tovaran_sdk::{internal_symbol_short, symbol_short, Env, Symbol};

// `internal_symbol_short!` names the SDK as `crate`, as inside the SDK.
mod inside_the_sdk {
    pub use tovaran_sdk::Symbol;
    pub mod user {
        pub const XFER: crate::inside_the_sdk::Symbol = tovaran_sdk::symbol_short!("xfer");
    }
}
#[test]
fn constants_hold_their_symbols() {
    let env = Env::default();
    let cases: &[(Symbol, &str)] = &[
        (symbol_short!(""), ""),
        (symbol_short!("abcdefghi"), "abcdefghi"),
        (symbol_short!("a\x62c"), "abc"),
        (symbol_short!("Hello_9"), "Hello_9"),
        (inside_the_sdk::user::XFER, "xfer"),
    ];
    for (symbol, text) in cases {
        assert_eq!(symbol.to_text(&env), *text);
        assert_eq!(*symbol, Symbol::new(&env, text));
    }
}

#[test]
fn internal_form_names_the_crate_root() {
    // At the root of this test crate `crate::Symbol` is the SDK's Symbol.
    let s: Symbol = internal_symbol_short!("xfer");
    assert_eq!(s.to_text(&Env::default()), "xfer");
}
