//! `Val`: the host's value type, one 64-bit word with a tag in its low byte.

use core::fmt;

/// A host value. Small values live in the word itself; objects (numbers of
/// 64 bits and more, bytes, strings, vectors, maps, addresses) are handles
/// into the object store of the `Env` that made them.
///
/// `==` and `Ord` compare the words, which is value identity: two handles to
/// equal objects differ. The SDK types built on `Val` compare by content.
#[repr(transparent)]
#[derive(Copy, Clone, PartialEq, Eq, Hash, PartialOrd, Ord)]
pub struct Val(pub(crate) u64);

pub(crate) mod tag {
    pub const FALSE: u8 = 0;
    pub const TRUE: u8 = 1;
    pub const VOID: u8 = 2;
    pub const ERROR: u8 = 3;
    pub const U32: u8 = 4;
    pub const I32: u8 = 5;
    pub const SYMBOL_SMALL: u8 = 14;
    /// A symbol too long to pack: its body indexes the symbol table.
    pub const SYMBOL_LONG: u8 = 15;

    // Tags from here on are object handles: the body indexes the store.
    pub const FIRST_OBJECT: u8 = 64;
    pub const U64: u8 = 64;
    pub const I64: u8 = 65;
    pub const TIMEPOINT: u8 = 66;
    pub const DURATION: u8 = 67;
    pub const U128: u8 = 68;
    pub const I128: u8 = 69;
    pub const U256: u8 = 70;
    pub const I256: u8 = 71;
    pub const BYTES: u8 = 72;
    pub const STRING: u8 = 73;
    pub const VEC: u8 = 75;
    pub const MAP: u8 = 76;
    pub const ADDRESS: u8 = 77;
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
    pub(crate) const fn is_object(self) -> bool {
        self.tag() >= tag::FIRST_OBJECT
    }

    pub const fn to_val(self) -> Val {
        self
    }

    pub const fn is_void(self) -> bool {
        self.tag() == tag::VOID
    }

    /// The raw word, for tests that look at the encoding.
    pub const fn get_payload(self) -> u64 {
        self.0
    }
}

impl fmt::Debug for Val {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let body = self.body();
        match self.tag() {
            tag::FALSE => write!(f, "Val(false)"),
            tag::TRUE => write!(f, "Val(true)"),
            tag::VOID => write!(f, "Val(void)"),
            tag::ERROR => write!(f, "Val(error {}:{})", body >> 32, body as u32),
            tag::U32 => write!(f, "Val({}u32)", body as u32),
            tag::I32 => write!(f, "Val({}i32)", body as u32 as i32),
            tag::SYMBOL_SMALL | tag::SYMBOL_LONG => {
                write!(f, "Val(symbol {})", crate::symbol::text_of(*self).unwrap_or_default())
            }
            t if t >= tag::FIRST_OBJECT => write!(f, "Val(object {}#{})", t, body),
            t => write!(f, "Val(tag {} body {})", t, body),
        }
    }
}

impl From<bool> for Val {
    fn from(b: bool) -> Val {
        Val::from_tag(if b { tag::TRUE } else { tag::FALSE }, 0)
    }
}

impl From<()> for Val {
    fn from(_: ()) -> Val {
        Val::VOID
    }
}

impl From<u32> for Val {
    fn from(v: u32) -> Val {
        Val::from_tag(tag::U32, v as u64)
    }
}

impl From<i32> for Val {
    fn from(v: i32) -> Val {
        Val::from_tag(tag::I32, v as u32 as u64)
    }
}

/// Handle of a host vector, taken out of a `Val` with `try_into`.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub struct VecObject(pub(crate) Val);

/// Handle of a host map, taken out of a `Val` with `try_into`.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub struct MapObject(pub(crate) Val);

macro_rules! object_handle {
    ($handle:ident, $tag:expr) => {
        impl TryFrom<Val> for $handle {
            type Error = crate::ConversionError;
            fn try_from(v: Val) -> Result<Self, crate::ConversionError> {
                if v.tag() == $tag {
                    Ok($handle(v))
                } else {
                    Err(crate::ConversionError)
                }
            }
        }
        impl<'a> TryFrom<&'a Val> for $handle {
            type Error = crate::ConversionError;
            fn try_from(v: &'a Val) -> Result<Self, crate::ConversionError> {
                $handle::try_from(*v)
            }
        }
        impl From<$handle> for Val {
            fn from(h: $handle) -> Val {
                h.0
            }
        }
    };
}

object_handle!(VecObject, tag::VEC);
object_handle!(MapObject, tag::MAP);
