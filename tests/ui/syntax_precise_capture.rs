// A precise-capturing bound (`use<..>`) in an impl block's method: the block
// is read whole and the method stays as written.
#![deny(warnings)]

use tovaran_sdk::{contract, contractimpl, Env};

#[contract]
pub struct Numbers;

#[contractimpl]
impl Numbers {
    pub fn first(_env: Env, n: u32) -> u32 {
        Numbers::upto(&n).next().unwrap_or(0) + Numbers::none().count() as u32
    }

    fn upto(n: &u32) -> impl Iterator<Item = u32> + use<'_> {
        0..*n
    }

    fn none() -> impl Iterator<Item = u32> + use<> {
        core::iter::empty()
    }
}
