//! A documented crate with every kind of contract type builds under
//! `missing_docs` and `warnings`: what the macros add is documented by the
//! user's items or hidden from the documentation.
#![deny(missing_docs, warnings)]

use tovaran_sdk::{contracterror, contracttype, Address, Map, Symbol, Vec};

/// A named struct.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Named {
    /// A number.
    pub a: u32,
    /// An owner.
    pub owner: Option<Address>,
    /// Tags.
    pub tags: Map<Symbol, Vec<i128>>,
}

/// A tuple struct.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Tuple(pub Named, pub (u32, bool));

/// A one-field tuple struct.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct One(pub u64);

/// A union.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum Union {
    /// Nothing.
    Empty,
    /// One value.
    One(Tuple),
    /// Two values.
    Two(u32, Symbol),
}

/// An integer enum.
#[contracttype]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum Level {
    /// Low.
    Low = 1,
    /// High.
    High = 2,
}

/// An error enum.
#[contracterror]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
#[repr(u32)]
pub enum Fault {
    /// Broke.
    Broke = 1,
    /// Worse.
    Worse = 2,
}

/// An error enum without variants.
#[contracterror]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum Never {}

/// A private type, not exported.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub(crate) struct Inner {
    pub(crate) x: i64,
}

/// Uses the private type.
#[must_use]
pub fn inner_x() -> i64 {
    Inner { x: 1 }.x
}
