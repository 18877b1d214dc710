//! An attribute that visits every token tree of its item, groups included,
//! and returns the item unchanged: the least a macro that reads its input
//! pays for asking rustc for the trees.
//!
//! It also counts them. When BENCH_TREE_COUNT names a file, each call appends
//! the number of trees it visited, so the benchmark learns how many input
//! trees a crate hands to its attributes; the timed runs leave it unset.

use proc_macro::{TokenStream, TokenTree};
use std::io::Write;

#[proc_macro_attribute]
pub fn contract(_args: TokenStream, item: TokenStream) -> TokenStream {
    walk_and_return(item)
}

#[proc_macro_attribute]
pub fn contractimpl(_args: TokenStream, item: TokenStream) -> TokenStream {
    walk_and_return(item)
}

#[proc_macro_attribute]
pub fn contracttype(_args: TokenStream, item: TokenStream) -> TokenStream {
    walk_and_return(item)
}

fn walk_and_return(item: TokenStream) -> TokenStream {
    let trees = count_trees(item.clone());
    if let Some(path) = std::env::var_os("BENCH_TREE_COUNT") {
        let mut file = std::fs::OpenOptions::new()
            .create(true)
            .append(true)
            .open(&path)
            .expect("BENCH_TREE_COUNT names a file that cannot be opened");
        writeln!(file, "{}", trees).expect("writing the tree count");
    }
    item
}

// Every tree counts once; a group counts once more for each tree inside it.
fn count_trees(stream: TokenStream) -> usize {
    let mut trees = 0;
    for tree in stream {
        trees += 1;
        match tree {
            TokenTree::Group(group) => trees += count_trees(group.stream()),
            TokenTree::Ident(_) | TokenTree::Punct(_) | TokenTree::Literal(_) => {}
        }
    }
    trees
}
