//! Procedural macros of the tovaran contract SDK.
//!
//! Every macro forwards its tokens to the C++ core over a C ABI and rebuilds
//! the core's answer; all logic lives in the core. The registration order
//! below is the order of `core/macros/macros.def`, whose index crosses the
//! ABI.

extern crate proc_macro;

mod bridge;
mod timings;

use proc_macro::TokenStream;

/// Validates a short symbol literal inside the SDK itself (crate path `crate`).
#[proc_macro]
pub fn internal_symbol_short(input: TokenStream) -> TokenStream {
    bridge::expand(0, None, input)
}

/// A `Symbol` constant from a literal of at most 9 characters of [a-zA-Z0-9_].
#[proc_macro]
pub fn symbol_short(input: TokenStream) -> TokenStream {
    bridge::expand(1, None, input)
}

/// Spec entries for every function of a trait or impl block.
#[proc_macro_attribute]
pub fn contractspecfn(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(2, Some(args), item)
}

/// Marks a contract's struct and generates its client type.
#[proc_macro_attribute]
pub fn contract(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(3, Some(args), item)
}

/// Exports the functions of a contract impl block.
#[proc_macro_attribute]
pub fn contractimpl(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(4, Some(args), item)
}

/// Meta entries describing the build of this library.
#[proc_macro]
pub fn contractmetabuiltin(input: TokenStream) -> TokenStream {
    bridge::expand(5, None, input)
}

/// A contract meta entry: `contractmeta!(key = "...", val = "...")`.
#[proc_macro]
pub fn contractmeta(input: TokenStream) -> TokenStream {
    bridge::expand(6, None, input)
}

/// Value conversions and the spec entry of a contract type.
#[proc_macro_attribute]
pub fn contracttype(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(7, Some(args), item)
}

/// Error conversions and the spec entry of a contract error enum.
#[proc_macro_attribute]
pub fn contracterror(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(8, Some(args), item)
}

/// The bytes of a file whose SHA-256 digest is checked at compile time.
#[proc_macro]
pub fn contractfile(input: TokenStream) -> TokenStream {
    bridge::expand(9, None, input)
}

/// A client type for calling a contract described by a trait or impl block.
#[proc_macro_attribute]
pub fn contractclient(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(10, Some(args), item)
}

/// Types, a trait and a client generated from a compiled contract module.
#[proc_macro]
pub fn contractimport(input: TokenStream) -> TokenStream {
    bridge::expand(11, None, input)
}
