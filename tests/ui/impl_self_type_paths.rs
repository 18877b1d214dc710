// A contract impl block may name its type by any path that reaches it: the
// wrapper module, one level further down, calls the method by a path that
// reaches the same type from there.
#![deny(warnings)]

pub mod app {
    use tovaran_sdk::{contract, contractimpl};

    #[contract]
    pub struct Rooted;

    #[contract]
    pub struct Here;

    #[contractimpl]
    impl crate::app::Rooted {
        pub fn rooted(n: u32) -> u32 {
            n + 1
        }
    }

    #[contractimpl]
    impl self::Here {
        pub fn here(n: u32) -> u32 {
            n + 2
        }
    }

    pub mod inner {
        use tovaran_sdk::{contract, contractimpl};

        #[contract]
        pub struct Deep;

        #[contractimpl]
        impl self::Deep {
            pub fn deep(n: u32) -> u32 {
                n + 3
            }
        }

        pub mod below {
            use super::DeepClient;
            use tovaran_sdk::contractimpl;

            #[contractimpl]
            impl super::Deep {
                pub fn from_below(n: u32) -> u32 {
                    n + 4
                }
            }
        }
    }
}

pub fn calls(env: tovaran_sdk::Env) -> tovaran_sdk::Val {
    use tovaran_sdk::IntoVal;
    let n: tovaran_sdk::Val = 1u32.into_val(&env);
    #[allow(deprecated)]
    let vals = [
        app::__rooted::invoke_raw(env.clone(), n),
        app::__here::invoke_raw(env.clone(), n),
        app::inner::__deep::invoke_raw(env.clone(), n),
        app::inner::below::__from_below::invoke_raw(env, n),
    ];
    vals[3]
}
