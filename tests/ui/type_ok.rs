// Every shape of contract type, exported or not, under both macros.
use tovaran_sdk::{contracterror, contracttype, Address, Map, Symbol, Vec};

/// Documented.
#[contracttype]
#[derive(Clone)]
pub struct Named {
    /// A field.
    pub r#type: u32,
    pub owner: Option<Address>,
    pub tags: Map<Symbol, Vec<i128>>,
}

#[contracttype]
#[derive(Clone)]
pub struct Tuple(pub Named, pub (u32, bool), pub ());

#[contracttype]
#[derive(Clone)]
pub struct Unit();

#[contracttype]
#[derive(Clone)]
pub enum Union {
    A,
    B(Tuple, Unit),
    C(u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32),
}

#[contracttype]
#[derive(Copy, Clone)]
pub enum Int {
    A = 0,
    B = 0xFFFF_FFFF,
    C = 0b11,
}

#[contracterror]
#[derive(Copy, Clone)]
pub enum Fail {
    A = 1,
    B = 0o7,
}

#[contracttype]
#[derive(Clone)]
enum Private {
    AVariantNameOfThirtyTwoBytes_xyz,
}

pub fn statics() -> usize {
    __SPEC_XDR_TYPE_NAMED.len()
        + __SPEC_XDR_TYPE_TUPLE.len()
        + __SPEC_XDR_TYPE_UNIT.len()
        + __SPEC_XDR_TYPE_UNION.len()
        + __SPEC_XDR_TYPE_INT.len()
        + Fail::spec_xdr().len()
}
