// A contract impl block may implement a trait named by any path, imported
// or not, with generic arguments or without: its wrappers call each method through the trait, reached from the
// wrapper module as the self type is. `count` would be taken for
// `Iterator::count` if the call went through the type alone.
#![deny(warnings)]

pub mod traits {
    use tovaran_sdk::Env;

    pub trait Counter {
        fn tally(env: Env, a: u32) -> u32;
        fn count(env: Env) -> u32;
    }

    pub trait Imported {
        fn imported(a: u32) -> u32;
    }

    pub trait Generic<T> {
        fn pick(env: Env, a: u32) -> u32;
    }

    pub mod deeper {
        pub trait Named {
            fn name(a: u32) -> u32;
        }
    }
}

pub mod app {
    use crate::traits::Imported;
    use tovaran_sdk::{contract, contractimpl, Env};

    #[contract]
    pub struct Con;

    #[contractimpl]
    impl crate::traits::Counter for Con {
        fn tally(_env: Env, a: u32) -> u32 {
            a
        }
        fn count(_env: Env) -> u32 {
            3
        }
    }

    #[contractimpl]
    impl super::traits::Generic<u32> for Con {
        fn pick(_env: Env, a: u32) -> u32 {
            a
        }
    }

    #[contractimpl]
    impl Imported for Con {
        fn imported(a: u32) -> u32 {
            a
        }
    }

    pub trait Local {
        fn local(a: u32) -> u32;
    }

    pub mod nearby {
        pub trait Relative {
            fn relative(a: u32) -> u32;
        }
    }

    // A path relative to this module, whose first name the wrapper module's
    // glob import of this one brings.
    #[contractimpl]
    impl nearby::Relative for Con {
        fn relative(a: u32) -> u32 {
            a
        }
    }

    #[contractimpl]
    impl self::Local for Con {
        fn local(a: u32) -> u32 {
            a
        }
    }

    pub mod inner {
        use super::ConClient;
        use tovaran_sdk::contractimpl;

        #[contractimpl]
        impl crate::traits::deeper::Named for super::Con {
            fn name(a: u32) -> u32 {
                a
            }
        }
    }

    pub fn calls(client: &ConClient<'_>) -> u32 {
        client.tally(&1) + client.count() + client.pick(&2) + client.local(&3) + client.name(&4) + client.imported(&5) + client.relative(&6)
    }
}
