// Items built by declarative macros: rustc hands every `$t:ty`, `$e:expr`,
// `$p:path` and `$vis:vis` fragment over in an invisible group, which the
// macros read as the type, expression, path or visibility it holds, at
// every depth.
#![deny(warnings)]

use tovaran_sdk::{contract, contracterror, contractimpl, contracttype, Address, Env, Vec};

#[contract]
pub struct C;

#[contracttype]
#[derive(Clone)]
pub struct Point {
    pub x: u32,
}

macro_rules! items {
    ($t:ty, $v:expr, $p:path) => {
        #[contracttype]
        #[derive(Clone)]
        pub struct S {
            pub a: $t,
            pub b: Vec<$t>,
            pub c: Option<$p>,
            pub d: ($t, Address),
        }

        #[contracttype]
        #[derive(Clone)]
        pub struct T(pub $t, pub Vec<$p>);

        #[contracttype]
        #[derive(Clone)]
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
        #[derive(Copy, Clone)]
        #[repr(u32)]
        pub enum Level {
            Low = $v,
            High = 7,
        }

        #[contractimpl]
        impl C {
            pub fn get(_env: Env, x: $t, p: $p) -> $t {
                let _ = p;
                x
            }
        }
    };
}

// A `$vis:vis` fragment is read as the visibility it holds, which decides
// whether the type is exported.
macro_rules! with_visibility {
    ($vis:vis struct $name:ident { $fvis:vis $field:ident: $t:ty }) => {
        #[contracttype]
        #[derive(Clone)]
        $vis struct $name {
            $fvis $field: $t,
        }
    };
}

items!(u32, 1, Point);
with_visibility!(pub struct Shown { pub a: u32 });

pub fn shown_spec_len() -> usize {
    __SPEC_XDR_TYPE_SHOWN.len()
}
