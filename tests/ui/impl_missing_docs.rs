//! A crate whose own items are all documented builds under
//! `#![deny(missing_docs)]`: the items generated for it are hidden or carry
//! documentation of their own, trait impl methods (which need none) too.
#![deny(warnings)]
#![deny(missing_docs)]

use tovaran_sdk::{contract, contractclient, contractimpl, contractmeta, contractmetabuiltin, Env};

contractmeta!(key = "desc", val = "documented");
contractmetabuiltin!();

/// The contract.
#[contract]
pub struct Con;

/// What the contract counts.
pub trait Counter {
    /// The count.
    fn count(env: Env) -> u32;
}

#[contractimpl]
impl Con {
    /// Adds.
    pub fn add(a: u32, b: u32) -> u32 {
        a + b
    }
}

#[contractimpl]
impl Counter for Con {
    fn count(_env: Env) -> u32 {
        1
    }
}

/// A contract elsewhere.
#[contractclient(name = "RemoteClient")]
pub trait Remote {
    /// Gets.
    fn get(env: Env, n: u32) -> u32;
}
