// A field or variant under `cfg`, or under a `cfg_attr` that could add
// anything but documentation or lint levels, is refused at that attribute:
// the contract spec of a type is fixed when it expands. One item per case.
// expect-error 22:5: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 28:27: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 34:5: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 41:12: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 48:5: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 57:5: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 64:5: `cfg_attr` on fields and variants of contract types may add only documentation and lint levels: the contract spec of the type cannot depend on the condition
// expect-error 71:5: `cfg_attr` on fields and variants of contract types may add only documentation and lint levels: the contract spec of the type cannot depend on the condition
// expect-error 78:5: `cfg_attr` on fields and variants of contract types may add only documentation and lint levels: the contract spec of the type cannot depend on the condition
// expect-error 85:5: `cfg` on fields and variants of contract types is not supported: the contract spec of the type cannot leave them out
// expect-error 87:5: `cfg_attr` on fields and variants of contract types may add only documentation and lint levels: the contract spec of the type cannot depend on the condition
use tovaran_sdk::{contracterror, contracttype};

// A struct field.
#[contracttype]
#[derive(Clone)]
pub struct Named {
    pub a: u32,
    #[cfg(feature = "extra")]
    pub gone: u32,
}

// A tuple struct field.
#[contracttype]
pub struct Tuple(pub u32, #[cfg(feature = "extra")] pub u32);

// A union variant.
#[contracttype]
pub enum Union {
    A,
    #[cfg(feature = "extra")]
    B(u32),
}

// A value of a union variant.
#[contracttype]
pub enum Values {
    A(u32, #[cfg(feature = "extra")] u32),
}

// An integer enum's variant.
#[contracttype]
pub enum Level {
    Low = 1,
    #[cfg(feature = "extra")]
    High = 2,
}

// An error enum's variant.
#[contracterror]
#[derive(Copy, Clone)]
pub enum Fault {
    Broke = 1,
    #[cfg(feature = "extra")]
    Worse = 2,
}

// A `cfg_attr` that adds a `cfg`.
#[contracttype]
pub struct AddsCfg {
    #[cfg_attr(feature = "extra", cfg(any()))]
    pub a: u32,
}

// A `cfg_attr` that adds another attribute.
#[contracttype]
pub struct AddsOther {
    #[cfg_attr(feature = "extra", doc = "Kept.", must_use)]
    pub a: u32,
}

// A `cfg_attr` inside one that adds a `cfg`.
#[contracttype]
pub struct Nested {
    #[cfg_attr(feature = "extra", cfg_attr(all(), cfg(any())))]
    pub a: u32,
}

// Every such attribute of an item is reported.
#[contracttype]
pub enum Both {
    #[cfg(feature = "extra")]
    A,
    #[cfg_attr(feature = "extra", cfg(any()))]
    B,
}

// An attribute handed in by a macro is read inside its invisible group.
macro_rules! conditional {
    ($m:meta) => {
        #[contracttype]
        pub struct Meta {
            #[cfg_attr(all(), $m)]
            pub a: u32,
        }
    };
}

conditional!(cfg(any()));
// expect-error 96:13: `cfg_attr` on fields and variants of contract types may add only documentation and lint levels: the contract spec of the type cannot depend on the condition
