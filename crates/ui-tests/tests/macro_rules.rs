//! Items built by declarative macros end to end: rustc hands each `$t:ty`,
//! `$e:expr` and `$p:path` fragment to the attribute macros in an invisible
//! group. The items built from fragments are those of two fixtures, which
//! also compile in every edition; beside each is the same items written
//! out. Both give the same spec bytes and the same value forms, and the
//! contracts built from fragments answer through their clients.

// The contract's exported wrappers are functions that only a WebAssembly
// host calls.
#![allow(dead_code, improper_ctypes_definitions)]

use tovaran_sdk::{BytesN, Env, IntoVal, TryFromVal, Val};

#[path = "../../../tests/ui/macro_rules_items.rs"]
mod items;

#[path = "../../../tests/ui/macro_rules_impls.rs"]
mod impls;

mod written_items {
    use tovaran_sdk::{contract, contracterror, contractimpl, contracttype, Address, Env, Vec};

    #[contract]
    pub struct C;

    #[contracttype]
    #[derive(Clone)]
    pub struct Point {
        pub x: u32,
    }

    #[contracttype]
    #[derive(Clone)]
    pub struct S {
        pub a: u32,
        pub b: Vec<u32>,
        pub c: Option<Point>,
        pub d: (u32, Address),
    }

    #[contracttype]
    #[derive(Clone)]
    pub struct T(pub u32, pub Vec<Point>);

    #[contracttype]
    #[derive(Clone)]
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
    #[derive(Copy, Clone)]
    #[repr(u32)]
    pub enum Level {
        Low = 1,
        High = 7,
    }

    #[contracttype]
    #[derive(Clone)]
    pub struct Shown {
        pub a: u32,
    }

    #[contractimpl]
    impl C {
        pub fn get(_env: Env, x: u32, p: Point) -> u32 {
            let _ = p;
            x
        }
    }
}

mod written_impls {
    use super::impls::Counter;
    use tovaran_sdk::{contract, contractimpl, BytesN, Env};

    #[contract]
    pub struct C;

    #[contract]
    pub struct D;

    #[contractimpl]
    impl C {
        pub fn f(_env: Env, x: u32) -> u32 {
            x
        }
    }

    #[contractimpl]
    impl Counter for C {
        fn count(_env: Env, n: u32) -> u32 {
            n + 1
        }
    }

    #[contractimpl]
    impl D {
        pub fn sig(_env: Env, a: u64, _b: Option<u32>, c: BytesN<32>) -> (u64, BytesN<32>) {
            (a, c)
        }
    }

    #[contractimpl]
    impl D {
        pub fn seven(_env: Env) -> u32 {
            7
        }
    }
}

#[test]
fn spec_bytes_equal_those_of_the_items_written_out() {
    let pairs: [(&str, &[u8], &[u8]); 12] = [
        ("Point", &items::__SPEC_XDR_TYPE_POINT, &written_items::__SPEC_XDR_TYPE_POINT),
        ("S", &items::__SPEC_XDR_TYPE_S, &written_items::__SPEC_XDR_TYPE_S),
        ("T", &items::__SPEC_XDR_TYPE_T, &written_items::__SPEC_XDR_TYPE_T),
        ("U", &items::__SPEC_XDR_TYPE_U, &written_items::__SPEC_XDR_TYPE_U),
        ("E", &items::__SPEC_XDR_TYPE_E, &written_items::__SPEC_XDR_TYPE_E),
        ("Level", &items::__SPEC_XDR_TYPE_LEVEL, &written_items::__SPEC_XDR_TYPE_LEVEL),
        ("Shown", &items::__SPEC_XDR_TYPE_SHOWN, &written_items::__SPEC_XDR_TYPE_SHOWN),
        ("get", &items::__SPEC_XDR_FN_GET, &written_items::__SPEC_XDR_FN_GET),
        ("f", &impls::__SPEC_XDR_FN_F, &written_impls::__SPEC_XDR_FN_F),
        ("count", &impls::__SPEC_XDR_FN_COUNT, &written_impls::__SPEC_XDR_FN_COUNT),
        ("sig", &impls::__SPEC_XDR_FN_SIG, &written_impls::__SPEC_XDR_FN_SIG),
        ("seven", &impls::__SPEC_XDR_FN_SEVEN, &written_impls::__SPEC_XDR_FN_SEVEN),
    ];
    for (name, got, want) in pairs {
        assert_eq!(got, want, "{}", name);
    }
}

// A value of a type built from fragments decodes as its written-out twin,
// and that one's value back as the first: the same value forms.
fn through_twin<A, B>(env: &Env, value: &A) -> Val
where
    A: IntoVal<Env, Val>,
    B: IntoVal<Env, Val> + TryFromVal<Env, Val>,
    <B as TryFromVal<Env, Val>>::Error: core::fmt::Debug,
{
    let val: Val = value.into_val(env);
    let twin = B::try_from_val(env, &val).unwrap();
    twin.into_val(env)
}

fn decoded<A>(env: &Env, val: Val) -> A
where
    A: TryFromVal<Env, Val>,
    <A as TryFromVal<Env, Val>>::Error: core::fmt::Debug,
{
    A::try_from_val(env, &val).unwrap()
}

#[test]
fn values_have_the_form_of_the_items_written_out() {
    let env = Env::default();
    let owner = tovaran_sdk::Address::generate(&env);
    let s = items::S { a: 1, b: tovaran_sdk::vec![&env, 2, 3], c: Some(items::Point { x: 4 }), d: (5, owner.clone()) };
    let back: items::S = decoded(&env, through_twin::<_, written_items::S>(&env, &s));
    assert_eq!((back.a, back.b, back.c.map(|p| p.x), back.d), (1, tovaran_sdk::vec![&env, 2, 3], Some(4), (5, owner)));

    let t = items::T(6, tovaran_sdk::vec![&env, items::Point { x: 7 }]);
    let back: items::T = decoded(&env, through_twin::<_, written_items::T>(&env, &t));
    assert_eq!((back.0, back.1.get(0).map(|p| p.x)), (6, Some(7)));

    for (u, want) in [
        (items::U::A(8), (None, 8)),
        (items::U::B(None, 9), (Some(None), 9)),
        (items::U::B(Some(items::Point { x: 1 }), 2), (Some(Some(1)), 2)),
    ] {
        let back: items::U = decoded(&env, through_twin::<_, written_items::U>(&env, &u));
        let got = match back {
            items::U::A(n) => (None, n),
            items::U::B(p, n) => (Some(p.map(|p| p.x)), n),
        };
        assert_eq!(got, want);
    }

    for (level, want) in [(items::Level::Low, 1u32), (items::Level::High, 7)] {
        let back: items::Level = decoded(&env, through_twin::<_, written_items::Level>(&env, &level));
        assert_eq!(back as u32, want);
    }
    assert_eq!(items::E::A as u32, 1);
}

// How the test host reaches the wrappers: by function name.
#[allow(deprecated)]
fn contracts(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("get", &[a, b]) => items::__get::invoke_raw(env.clone(), a, b),
        ("f", &[a]) => impls::__f::invoke_raw(env.clone(), a),
        ("count", &[a]) => impls::__count::invoke_raw(env.clone(), a),
        ("sig", &[a, b, c]) => impls::__sig::invoke_raw(env.clone(), a, b, c),
        ("seven", &[]) => impls::__seven::invoke_raw(env.clone()),
        ("g", &[a]) => impls::__g::invoke_raw(env.clone(), a),
        _ => panic!("no function {} taking {} arguments", func, args.len()),
    }
}

#[test]
fn clients_are_named_after_the_types_in_the_fragments() {
    let env = Env::default();
    let address = env.register(contracts);
    let key = BytesN::from_array(&env, &[7; 32]);
    assert_eq!(impls::call(&env, &address, &key), (1, 3, (3, key.clone()), 7, 6));
    assert_eq!(items::CClient::new(&env, &address).get(&5, &items::Point { x: 1 }), 5);
}
