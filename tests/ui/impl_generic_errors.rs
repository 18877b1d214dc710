// A contract function is exported once, for no type in particular: generic
// parameters on a contract impl block or on one of its methods are one
// error at the parameters, and the block is otherwise left as written.
// Lifetimes, and generic helpers the contract does not export, are fine.
// expect-error 15:5: contract functions and their impl blocks cannot be generic
// expect-error 23:16: contract functions and their impl blocks cannot be generic
use tovaran_sdk::{contract, contractimpl, Env};

#[contract]
pub struct Holder;

pub struct Generic<T>(T);

#[contractimpl]
impl<T> Generic<T> {
    pub fn get(_env: Env) -> u32 {
        1
    }
}

#[contractimpl]
impl Holder {
    pub fn pick<T>(_env: Env, a: u32) -> u32 {
        a
    }
}

#[contractimpl]
impl Holder {
    pub fn with_lifetime<'a>(_env: Env, a: u32) -> u32 {
        a
    }
    fn helper<T: Default>() -> T {
        T::default()
    }
}
