// A client trait's functions are called by name, with no type to pick:
// generic parameters on the trait or on one of its functions are one error
// at the parameters, not errors about the client's use of them.
// expect-error 10:12: contract functions and their impl blocks cannot be generic
// expect-error 14:15: contract functions and their impl blocks cannot be generic
use tovaran_sdk::{contractclient, Env};

#[contractclient(name = "PickClient")]
pub trait Pick {
    fn pick<T>(env: Env, a: T) -> u32;
}

#[contractclient(name = "HoldClient")]
pub trait Hold<T> {
    fn hold(env: Env, a: T) -> u32;
}

#[contractclient(name = "FineClient")]
pub trait Fine {
    fn fine<'a>(env: Env, a: u32) -> u32;
}
