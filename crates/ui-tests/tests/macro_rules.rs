//! Items built by declarative macros end to end: rustc hands each `$t:ty`,
//! `$e:expr` and `$p:path` fragment to the attribute macros in an invisible
//! group. The items of `by_macro` are built from fragments and those of
//! `written` are the same items written out; both give the same spec bytes,
//! the same value forms, and contracts that answer alike through their
//! clients.

// The contract's wrappers carry lints of their own shape: the lone `;` of a
// wrapper without a trait to import, and exported functions that only a
// WebAssembly host calls.
#![allow(redundant_semicolons, dead_code, improper_ctypes_definitions)]

use tovaran_sdk::{Env, IntoVal, TryFromVal, Val};

pub trait Counter {
    fn count(env: Env, n: u32) -> u32;
}

mod by_macro {
    use super::Counter;
    use tovaran_sdk::{contract, contracterror, contractimpl, contracttype, Address, BytesN, Env, Vec};

    #[contract]
    pub struct C;

    #[contracttype]
    #[derive(Clone, Debug, PartialEq)]
    pub struct Point {
        pub x: u32,
    }

    macro_rules! types {
        ($t:ty, $v:expr, $p:path) => {
            #[contracttype]
            #[derive(Clone, Debug, PartialEq)]
            pub struct S {
                pub a: $t,
                pub b: Vec<$t>,
                pub c: Option<$p>,
                pub d: ($t, Address),
            }

            #[contracttype]
            #[derive(Clone, Debug, PartialEq)]
            pub struct T(pub $t, pub Vec<$p>);

            #[contracttype]
            #[derive(Clone, Debug, PartialEq)]
            pub enum U {
                A($t),
                B(Option<$p>, $t),
            }

            #[contracterror]
            #[derive(Copy, Clone, Debug, PartialEq)]
            #[repr(u32)]
            pub enum E {
                A = $v,
                B = 2,
            }

            #[contracttype]
            #[derive(Copy, Clone, Debug, PartialEq)]
            #[repr(u32)]
            pub enum Level {
                Low = $v,
                High = 7,
            }
        };
    }

    macro_rules! imp {
        ($self_ty:ty, $t:ty, $p:path, $n:expr) => {
            #[contractimpl]
            impl $self_ty {
                pub fn get(_env: Env, x: $t, p: Option<$p>, key: BytesN<$n>) -> ($t, BytesN<$n>) {
                    (x + p.map_or(0, |p| p.x), key)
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

    types!(u32, 1, Point);
    imp!(C, u32, Point, 4);
    imp_trait!(Counter, C);
}

mod written {
    use super::Counter;
    use tovaran_sdk::{contract, contracterror, contractimpl, contracttype, Address, BytesN, Env, Vec};

    #[contract]
    pub struct C;

    #[contracttype]
    #[derive(Clone, Debug, PartialEq)]
    pub struct Point {
        pub x: u32,
    }

    #[contracttype]
    #[derive(Clone, Debug, PartialEq)]
    pub struct S {
        pub a: u32,
        pub b: Vec<u32>,
        pub c: Option<Point>,
        pub d: (u32, Address),
    }

    #[contracttype]
    #[derive(Clone, Debug, PartialEq)]
    pub struct T(pub u32, pub Vec<Point>);

    #[contracttype]
    #[derive(Clone, Debug, PartialEq)]
    pub enum U {
        A(u32),
        B(Option<Point>, u32),
    }

    #[contracterror]
    #[derive(Copy, Clone, Debug, PartialEq)]
    #[repr(u32)]
    pub enum E {
        A = 1,
        B = 2,
    }

    #[contracttype]
    #[derive(Copy, Clone, Debug, PartialEq)]
    #[repr(u32)]
    pub enum Level {
        Low = 1,
        High = 7,
    }

    #[contractimpl]
    impl C {
        pub fn get(_env: Env, x: u32, p: Option<Point>, key: BytesN<4>) -> (u32, BytesN<4>) {
            (x + p.map_or(0, |p| p.x), key)
        }
    }

    #[contractimpl]
    impl Counter for C {
        fn count(_env: Env, n: u32) -> u32 {
            n + 1
        }
    }
}

#[test]
fn spec_bytes_equal_those_of_the_items_written_out() {
    let pairs: [(&str, &[u8], &[u8]); 8] = [
        ("Point", &by_macro::__SPEC_XDR_TYPE_POINT, &written::__SPEC_XDR_TYPE_POINT),
        ("S", &by_macro::__SPEC_XDR_TYPE_S, &written::__SPEC_XDR_TYPE_S),
        ("T", &by_macro::__SPEC_XDR_TYPE_T, &written::__SPEC_XDR_TYPE_T),
        ("U", &by_macro::__SPEC_XDR_TYPE_U, &written::__SPEC_XDR_TYPE_U),
        ("E", &by_macro::__SPEC_XDR_TYPE_E, &written::__SPEC_XDR_TYPE_E),
        ("Level", &by_macro::__SPEC_XDR_TYPE_LEVEL, &written::__SPEC_XDR_TYPE_LEVEL),
        ("get", &by_macro::__SPEC_XDR_FN_GET, &written::__SPEC_XDR_FN_GET),
        ("count", &by_macro::__SPEC_XDR_FN_COUNT, &written::__SPEC_XDR_FN_COUNT),
    ];
    for (name, got, want) in pairs {
        assert_eq!(got, want, "{}", name);
    }
    // The fragment's value is the discriminant, not a stand-in.
    assert_eq!(by_macro::Level::Low as u32, 1);
}

// A value of a macro-built type decodes as its written-out twin, and back.
fn through_twin<A, B>(env: &Env, value: &A) -> A
where
    A: IntoVal<Env, Val> + TryFromVal<Env, Val>,
    B: IntoVal<Env, Val> + TryFromVal<Env, Val>,
    <A as TryFromVal<Env, Val>>::Error: core::fmt::Debug,
    <B as TryFromVal<Env, Val>>::Error: core::fmt::Debug,
{
    let val: Val = value.into_val(env);
    let twin = B::try_from_val(env, &val).unwrap();
    let back: Val = twin.into_val(env);
    A::try_from_val(env, &back).unwrap()
}

#[test]
fn values_have_the_form_of_the_items_written_out() {
    let env = Env::default();
    let owner = tovaran_sdk::Address::generate(&env);
    let s = by_macro::S {
        a: 1,
        b: tovaran_sdk::vec![&env, 2, 3],
        c: Some(by_macro::Point { x: 4 }),
        d: (5, owner),
    };
    assert_eq!(through_twin::<_, written::S>(&env, &s), s);
    let t = by_macro::T(6, tovaran_sdk::vec![&env, by_macro::Point { x: 7 }]);
    assert_eq!(through_twin::<_, written::T>(&env, &t), t);
    for u in [by_macro::U::A(8), by_macro::U::B(None, 9), by_macro::U::B(Some(by_macro::Point { x: 1 }), 2)] {
        assert_eq!(through_twin::<_, written::U>(&env, &u), u);
    }
    for level in [by_macro::Level::Low, by_macro::Level::High] {
        assert_eq!(through_twin::<_, written::Level>(&env, &level), level);
    }
}

#[allow(deprecated)]
fn by_macro_contract(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("get", &[a, b, c]) => by_macro::__get::invoke_raw(env.clone(), a, b, c),
        ("count", &[a]) => by_macro::__count::invoke_raw(env.clone(), a),
        _ => panic!("no function {} taking {} arguments", func, args.len()),
    }
}

#[test]
fn the_client_is_named_after_the_type_in_the_fragment() {
    let env = Env::default();
    let address = env.register(by_macro_contract);
    let client = by_macro::CClient::new(&env, &address);
    let key = tovaran_sdk::BytesN::from_array(&env, &[1, 2, 3, 4]);
    assert_eq!(client.get(&1, &Some(by_macro::Point { x: 2 }), &key), (3, key.clone()));
    assert_eq!(client.count(&41), 42);
}
