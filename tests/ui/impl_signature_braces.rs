// The nested attributes of a contract impl block read only signatures; brace
// groups in a signature (a const generic argument) are still read as such,
// and the bodies go back intact: rustc reports an error inside a body where
// it stands.
// expect-error 20:40: incorrect number of generic arguments, expect one for BytesN<N>
// expect-error 17:22: mismatched types
use tovaran_sdk::{contract, contractimpl, BytesN, Env};

#[contract]
pub struct Braces;

#[contractimpl]
impl Braces {
    pub fn plain(_env: Env, n: u32) -> u32 {
        let doubled = { n * 2 };
        let _ = { doubled };
        let s: u32 = "not a number";
        s
    }
    pub fn fixed(_env: Env, b: u32) -> BytesN<{ 2 + 2 }> {
        unimplemented!("{}", b)
    }
}

fn main() {}
