//! What a typical macro written with the common parsing library costs: the
//! item is parsed into a full syntax tree and printed back as it was. The
//! benchmark builds it at opt-level 0 (cargo's default for macros) and 3.

use proc_macro::TokenStream;
use quote::quote;
use syn::parse_macro_input;

#[proc_macro_attribute]
pub fn contract(_args: TokenStream, item: TokenStream) -> TokenStream {
    reparse(item)
}

#[proc_macro_attribute]
pub fn contractimpl(_args: TokenStream, item: TokenStream) -> TokenStream {
    reparse(item)
}

#[proc_macro_attribute]
pub fn contracttype(_args: TokenStream, item: TokenStream) -> TokenStream {
    reparse(item)
}

fn reparse(item: TokenStream) -> TokenStream {
    let item = parse_macro_input!(item as syn::Item);
    quote!(#item).into()
}
