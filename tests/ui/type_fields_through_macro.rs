// Field types handed in by a declarative macro: the conversions placed at
// those types still find the generated code's own locals, which the
// macro's hygiene hides from the caller's tokens.
#![deny(warnings)]
use tovaran_sdk::{contracttype, Symbol};

macro_rules! types {
    ($a:ident, $b:ident) => {
        #[contracttype]
        #[derive(Clone)]
        pub struct Named {
            pub a: $a,
            pub b: $b,
        }

        #[contracttype]
        #[derive(Clone)]
        pub struct Tuple(pub $a, pub $b);

        #[contracttype]
        #[derive(Clone)]
        pub enum Union {
            Empty,
            Values($a, $b),
        }
    };
}

types!(u32, Symbol);
