// Every shape of contract type in modules without the prelude: the
// generated conversions name each trait they call, so they compile in every
// edition, with the SDK imported by name or passed as `crate_path`. The
// user's own code names standard items through `::std`, which resolves in
// each edition.
#![deny(warnings)]

#[no_implicit_prelude]
pub mod imported {
    use ::tovaran_sdk;
    use tovaran_sdk::{contracterror, contracttype, Address, Map, Symbol, Vec};

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub struct Named {
        pub a: u32,
        pub owner: ::std::option::Option<Address>,
        pub tags: Map<Symbol, Vec<i128>>,
    }

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub struct Tuple(pub Named, pub (u32, bool));

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub enum Union {
        Empty,
        One(Tuple),
        Two(u32, Symbol),
    }

    #[contracttype]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Level {
        Low = 1,
        High = 2,
    }

    #[contracterror]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Fault {
        Broke = 1,
    }

    // Not exported: the conversions alone.
    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub(crate) struct Inner {
        pub x: i64,
    }
}

#[no_implicit_prelude]
pub mod by_path {
    #[::tovaran_sdk::contracttype(crate_path = "::tovaran_sdk")]
    #[derive(::std::clone::Clone)]
    pub struct Named {
        pub a: u32,
    }

    #[::tovaran_sdk::contracttype(crate_path = "::tovaran_sdk")]
    #[derive(::std::clone::Clone)]
    pub struct Tuple(pub Named);

    #[::tovaran_sdk::contracttype(crate_path = "::tovaran_sdk")]
    #[derive(::std::clone::Clone)]
    pub enum Union {
        Empty,
        One(Tuple),
    }

    #[::tovaran_sdk::contracttype(crate_path = "::tovaran_sdk")]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Level {
        Low = 1,
    }

    #[::tovaran_sdk::contracterror(crate_path = "::tovaran_sdk")]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Fault {
        Broke = 1,
    }
}
