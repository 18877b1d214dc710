// Attributes whose content comes as a `$m:meta` fragment, `#[$m]`, on
// contract methods, types and fields: read as the attribute they hold, on
// the user's items and on the generated ones.
#![deny(warnings)]

use tovaran_sdk::{contract, contractimpl, contracttype, Env};

macro_rules! with_meta {
    ($m:meta, $doc:meta) => {
        #[contract]
        pub struct C;

        #[contractimpl]
        impl C {
            #[$m]
            #[$doc]
            pub fn f(_env: Env, x: u32) -> u32 {
                let unused = 1;
                x
            }
            #[cfg_attr(all(), $m)]
            pub fn g(_env: Env, x: u32) -> u32 {
                let unused = 2;
                x
            }
        }

        #[contracttype]
        #[$doc]
        #[derive(Clone)]
        pub struct S {
            #[$doc]
            pub a: u32,
        }
    };
}

with_meta!(allow(unused_variables), doc = "Documented by a fragment.");

pub fn call(env: &Env, id: &tovaran_sdk::Address) -> u32 {
    CClient::new(env, id).f(&1) + CClient::new(env, id).g(&2)
}
