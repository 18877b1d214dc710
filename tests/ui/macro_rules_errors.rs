// Errors in items built by declarative macros point at what the macro's
// caller wrote inside the fragment, not at the fragment in the macro.
use tovaran_sdk::{contracterror, contracttype};

macro_rules! field {
    ($t:ty) => {
        #[contracttype]
        pub struct S {
            pub a: $t,
        }
    };
}

macro_rules! discriminant {
    ($v:expr) => {
        #[contracterror]
        #[derive(Copy, Clone)]
        pub enum E {
            A = $v,
        }
    };
}

field!(&'static u8);
discriminant!(1 + 1);
// expect-error 24:8: unsupported type
// expect-error 25:15: unsupported discriminant value on enum variant
