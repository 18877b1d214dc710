//! `Val`: the host's value type, one 64-bit word with a tag in its low byte.

/// A host value. Small values live in the word itself; objects (long
/// symbols, vectors, maps, ...) are handles into the `Env`'s store.
#[derive(Copy, Clone, PartialEq, Eq, Debug, Hash, PartialOrd, Ord)]
pub struct Val(pub(crate) u64);

pub(crate) mod tag {
    pub const FALSE: u8 = 0;
    pub const TRUE: u8 = 1;
    pub const VOID: u8 = 2;
    pub const SYMBOL_SMALL: u8 = 14;
    pub const SYMBOL_OBJECT: u8 = 74;
}

impl Val {
    pub const VOID: Val = Val::from_tag(tag::VOID, 0);

    pub(crate) const fn from_tag(tag: u8, body: u64) -> Val {
        Val((body << 8) | tag as u64)
    }
    pub(crate) const fn tag(self) -> u8 {
        (self.0 & 0xff) as u8
    }
    pub(crate) const fn body(self) -> u64 {
        self.0 >> 8
    }
    pub const fn to_val(self) -> Val {
        self
    }
}
