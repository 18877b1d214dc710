// A `cfg_attr` that adds only documentation or lint levels, directly or
// through a nested `cfg_attr`, leaves the fields and variants as they are
// and is accepted on each kind of contract type.
#![deny(warnings)]
use tovaran_sdk::{contracterror, contracttype};

#[contracttype]
#[derive(Clone)]
pub struct Named {
    #[cfg_attr(all(), doc = "Shown.")]
    #[cfg_attr(any(), allow(unused), doc = "Hidden.")]
    pub a: u32,
    #[cfg_attr(all(), cfg_attr(all(), allow(missing_docs)), deny(unused),)]
    pub b: u32,
}

#[contracttype]
#[derive(Clone)]
pub struct Tuple(#[cfg_attr(all(), doc = "First.")] pub u32);

#[contracttype]
#[derive(Clone)]
pub enum Union {
    #[cfg_attr(all(), doc = "Empty.", forbid(unsafe_code))]
    Empty,
    Value(#[cfg_attr(all(), warn(unused))] u32),
}

#[contracttype]
#[derive(Copy, Clone)]
pub enum Level {
    #[cfg_attr(all(), doc = "Low.")]
    Low = 1,
}

#[contracterror]
#[derive(Copy, Clone)]
pub enum Fault {
    #[cfg_attr(all(), doc = "Broke.")]
    Broke = 1,
}

// An attribute handed in by a macro is read inside its invisible group.
macro_rules! documented {
    ($m:meta) => {
        #[contracttype]
        #[derive(Clone)]
        pub struct Meta {
            #[cfg_attr(all(), $m)]
            pub a: u32,
        }
    };
}

documented!(doc = "Through a macro.");
