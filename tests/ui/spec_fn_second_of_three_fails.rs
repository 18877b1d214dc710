// Functions are taken in order and the first that fails is reported alone:
// `third` is bad too, but is not looked at until `second` is fixed.
// expect-error 11:22: unsupported type
use tovaran_sdk::{contractspecfn, Env};

pub struct Contract;

#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn first(env: Env, x: u32) {}
    pub fn second(x: &u32) {}
    pub fn third(y: [u8; 4]) {}
}
