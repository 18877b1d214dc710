// A hash is only taken as the first argument after the environment of
// `__check_auth`; elsewhere, and nested anywhere, it is refused.
// expect-error 14:38: Hash<N> can only be used in contexts where there is a guarantee that the hash has been sourced from a secure cryptographic hash function
// expect-error 19:47: Hash<N> can only be used in contexts where there is a guarantee that the hash has been sourced from a secure cryptographic hash function
use tovaran_sdk::{contractspecfn, Env};

pub struct Hash<const N: usize>;

pub struct Contract;

#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn __check_auth(env: Env, payload: Hash<32>) {}
    pub fn verify(env: Env, payload: Hash<32>) {}
}

#[contractspecfn(name = "Contract", export = false)]
pub trait Auth {
    fn __check_auth(env: Env, payload: Option<Hash<32>>);
}
