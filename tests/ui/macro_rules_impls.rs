// Impl blocks built by declarative macros: the self type as `$t:ty`, the
// trait as `$p:path`, and signatures whose types come as `$t:ty`, `$p:path`
// and `$n:expr` and an argument's name as `$a:pat`; the client's name and
// the call paths are those of the type and trait inside the fragments.
#![deny(warnings)]

use tovaran_sdk::{contract, contractimpl, BytesN, Env};

#[contract]
pub struct C;

#[contract]
pub struct D;

pub trait Counter {
    fn count(env: Env, n: u32) -> u32;
}

macro_rules! imp {
    ($t:ty) => {
        #[contractimpl]
        impl $t {
            pub fn f(_env: Env, x: u32) -> u32 {
                x
            }
        }
    };
}

// The self type as a path from this module, which the wrapper module below
// it reaches through `super::`.
macro_rules! imp_here {
    ($t:ty) => {
        #[contractimpl]
        impl $t {
            pub fn g(_env: Env, x: u32) -> u32 {
                x + 2
            }
        }
    };
}

macro_rules! imp_trait {
    ($p:path, $t:ty) => {
        #[contractimpl]
        impl $p for $t {
            fn count(_env: Env, n: u32) -> u32 {
                n + 1
            }
        }
    };
}

macro_rules! signature {
    ($t:ty, $p:path, $n:expr, $a:pat) => {
        #[contractimpl]
        impl D {
            pub fn sig(_env: Env, a: $t, $a: Option<$p>, c: BytesN<$n>) -> ($t, BytesN<$n>) {
                (a, c)
            }
        }
    };
}

// A method whose visibility is a `$vis:vis` fragment: exported when it holds
// `pub`.
macro_rules! method {
    ($vis:vis fn $name:ident) => {
        #[contractimpl]
        impl D {
            $vis fn $name(_env: Env) -> u32 {
                7
            }
        }
    };
}

imp!(C);
imp_here!(self::D);
imp_trait!(Counter, C);
signature!(u64, u32, 32, _b);
method!(pub fn seven);

// The clients carry the names of the types inside the fragments, and the
// methods of every block.
pub fn call(env: &Env, id: &tovaran_sdk::Address, key: &BytesN<32>) -> (u32, u32, (u64, BytesN<32>), u32, u32) {
    let c = CClient::new(env, id);
    let d = DClient::new(env, id);
    (c.f(&1), c.count(&2), d.sig(&3, &None, key), d.seven(), d.g(&4))
}
