// editions: 2015
// `try` is a plain name in an edition 2015 crate: a contract type's field
// and variant, a contract function and its argument may take it.
#![deny(warnings)]

use tovaran_sdk::{contract, contractimpl, contracttype, Env};

#[contracttype]
#[derive(Clone)]
pub struct Attempt {
    pub try: u32,
    pub r#try_again: bool,
}

#[contracttype]
#[derive(Clone)]
#[allow(non_camel_case_types)]
pub enum Outcome {
    try(u32),
    Done,
}

#[contract]
pub struct Retry;

#[contractimpl]
impl Retry {
    pub fn try(_env: Env, try: Attempt) -> Outcome {
        Outcome::try(try.try)
    }
}
