// Generated code names the standard items it uses by absolute paths, so the
// user's module may define its own `Result` alias, items called `Ok`, `Err`,
// `From`, `TryFrom`, `Into`, `Option`, `Some`, `None`, `Copy`, or a module
// `core`, and every macro's output still compiles, without warnings.
#![deny(warnings)]
#![allow(dead_code)]

// The common alias of a crate with one error type.
pub mod aliased {
    use tovaran_sdk::{contract, contracterror, contractimpl, contracttype, Env};

    pub type Result<T> = core::result::Result<T, Fault>;

    #[contracterror]
    #[derive(Copy, Clone, Debug, PartialEq, Eq)]
    pub enum Fault {
        Broke = 1,
    }

    #[contracttype]
    #[derive(Clone)]
    pub struct Named {
        pub a: u32,
        pub o: Option<u32>,
    }

    #[contracttype]
    #[derive(Clone)]
    pub struct Tuple(pub u32, pub Named);

    #[contracttype]
    #[derive(Clone)]
    pub enum Union {
        Empty,
        Full(Tuple),
    }

    #[contracttype]
    #[derive(Copy, Clone)]
    pub enum Level {
        Low = 1,
    }

    #[contract]
    pub struct App;

    #[contractimpl]
    impl App {
        // The spec maps a result by its two arguments, so the contract
        // spells it out; the alias stays in scope all the same.
        pub fn check(env: Env, n: Named) -> core::result::Result<u32, Fault> {
            let _ = env;
            Ok(n.a)
        }
        pub fn level(l: Level) -> Level {
            l
        }
    }

    pub fn call(client: &AppClient<'_>, n: &Named) -> bool {
        client.check(n) == 1 && client.try_check(n).is_ok()
    }

    pub mod imported {
        pub type Result<T> = core::result::Result<T, ()>;
        tovaran_sdk::contractimport!(
            file = "../../tests/ui/data/kinds.wasm",
            sha256 = "a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c"
        );
    }
}

// Every standard name the generated code could lean on, taken by the user.
pub mod shadowed {
    use tovaran_sdk::{contract, contractclient, contracterror, contractimpl, contracttype, Env};

    pub mod core {}
    pub struct Ok;
    pub struct Err;
    pub struct Some;
    pub struct None;
    pub struct Option;
    pub struct Result;
    pub trait From {}
    pub trait TryFrom {}
    pub trait Into {}
    pub trait Copy {}

    #[contracterror]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Fault {
        Broke = 1,
        Worse = 2,
    }

    #[contracterror]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Never {}

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub struct Named {
        pub a: u32,
    }

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub struct Tuple(pub u32, pub Named);

    #[contracttype]
    #[derive(::std::clone::Clone)]
    pub enum Union {
        Empty,
        Full(Tuple, u32),
    }

    #[contracttype]
    #[derive(::std::marker::Copy, ::std::clone::Clone)]
    pub enum Level {
        Low = 1,
    }

    #[contract]
    pub struct App;

    #[contractimpl]
    impl App {
        pub fn get(env: Env, n: Named, u: Union, l: Level) -> u32 {
            let _ = (env, u, l);
            n.a
        }
        pub fn fail(f: Fault) -> ::std::result::Result<u32, Fault> {
            ::std::result::Result::Err(f)
        }
    }

    pub trait Remote {
        fn get(env: Env, n: Named) -> ::std::result::Result<u32, Fault>;
    }

    #[contractclient(name = "RemoteClient")]
    impl Remote for App {
        fn get(env: Env, n: Named) -> ::std::result::Result<u32, Fault> {
            let _ = env;
            ::std::result::Result::Ok(n.a)
        }
    }

    pub mod imported {
        pub mod core {}
        pub struct Option;
        pub struct Result;
        tovaran_sdk::contractimport!(
            file = "../../tests/ui/data/kinds.wasm",
            sha256 = "a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c"
        );
    }
}
