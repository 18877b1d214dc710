// Argument lists that decode: none, empty parentheses, a trailing comma, a
// crate path written bare or inside a string, booleans written as words or
// inside strings.
use tovaran_sdk::{contract, contractclient, contractimpl, contractspecfn, contracttype, Env};

#[contract]
pub struct Plain;

#[contractimpl]
impl Plain {
    pub fn none(_env: Env) {}
}

#[contractimpl()]
impl Plain {
    pub fn empty(_env: Env) {}
}

#[contractimpl(crate_path = tovaran_sdk,)]
impl Plain {
    pub fn bare_path(_env: Env) {}
}

#[contractimpl(crate_path = "::tovaran_sdk")]
impl Plain {
    pub fn quoted_path(_env: Env) {}
}

#[contracttype(export = "false", lib = "l",)]
#[derive(Clone)]
pub struct QuotedFalse {
    pub a: u32,
}

#[contracttype(export)]
#[derive(Clone)]
struct Word {
    pub a: u32,
}

#[contractclient(name = "PlainClient", impl_only)]
#[contractspecfn(name = "Plain", export = "true")]
pub trait Spelled {
    fn spelled(env: Env);
}

pub fn statics() -> usize {
    __SPEC_XDR_TYPE_WORD.len()
}
