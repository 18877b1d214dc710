// A receiver has no place in a contract function's spec entry.
// expect-error 9:14: self argument not supported
use tovaran_sdk::{contractspecfn, Env};

pub struct Contract;

#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn f(&self, env: Env) {}
}
