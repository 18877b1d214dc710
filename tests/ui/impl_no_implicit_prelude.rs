// Generated code leans on no prelude: inside a `#[no_implicit_prelude]`
// module, which reaches the SDK only through its own `use`, every macro's
// output compiles, in every edition.
#![deny(warnings)]

#[no_implicit_prelude]
pub mod bare {
    use ::tovaran_sdk;
    use ::tovaran_sdk::{
        contract, contractclient, contractimpl, contractmeta, contractmetabuiltin, Address, Env,
    };

    contractmeta!(key = "desc", val = "no prelude");
    contractmetabuiltin!();

    #[contract]
    pub struct Con;

    pub trait Counter {
        fn count(env: Env, a: u32) -> u32;
    }

    #[contractimpl]
    impl Con {
        pub fn add(env: Env, a: u32, b: u32) -> u32 {
            let _ = env;
            a + b
        }
        pub fn by_ref(env: &Env, a: Address) -> Address {
            let _ = env;
            a
        }
        pub fn nothing() {}
    }

    #[contractimpl]
    impl self::Counter for Con {
        fn count(env: Env, a: u32) -> u32 {
            let _ = env;
            a
        }
    }

    #[contractclient(name = "RemoteClient")]
    pub trait Remote {
        fn get(env: Env, n: u32) -> u32;
    }

    pub fn calls(client: &ConClient<'_>, remote: &RemoteClient<'_>) -> u32 {
        client.add(&1, &2) + client.count(&3) + remote.get(&4)
    }
}
