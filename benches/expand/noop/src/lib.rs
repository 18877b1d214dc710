//! The cheapest attribute rustc can call: the item goes back unread, so what
//! the benchmark measures above the crate without macros is rustc's own cost
//! of an attribute call and of parsing the item again.

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn contract(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn contractimpl(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn contracttype(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}
