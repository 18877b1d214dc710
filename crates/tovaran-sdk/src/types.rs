//! The SDK's value types that own their content: `Address`, `String`,
//! `Bytes`, `BytesN`, `Timepoint`, `Duration`, `U256` and `I256`. Each
//! becomes a host object when it is converted to a `Val`.

use core::cell::Cell;
use core::fmt;

use crate::host::Obj;
use crate::val::Val;
use crate::{ConversionError, Env, TryFromVal};

// Both directions of one type whose host object is `Obj::$variant`:
// `$to` makes the object from `v: &Self`, `$from` the value from the
// object's fields bound by `$pat`.
macro_rules! host_object {
    ($ty:ty, $variant:ident $pat:tt, |$v:ident| $to:tt, $from:expr) => {
        impl TryFromVal<Env, $ty> for Val {
            type Error = ConversionError;
            fn try_from_val(env: &Env, $v: &$ty) -> Result<Val, ConversionError> {
                Ok(env.host().put(Obj::$variant $to))
            }
        }
        impl TryFromVal<Env, Val> for $ty {
            type Error = ConversionError;
            fn try_from_val(env: &Env, v: &Val) -> Result<$ty, ConversionError> {
                env.host().read(*v, |o| match o {
                    Obj::$variant $pat => $from,
                    _ => None,
                })
            }
        }
    };
}

thread_local! {
    static NEXT_ADDRESS: Cell<u64> = const { Cell::new(1) };
}

/// The address of a contract or an account.
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Address {
    id: u64,
}

impl Address {
    /// A new address, distinct from every other made on this thread.
    pub fn generate(_env: &Env) -> Address {
        let id = NEXT_ADDRESS.with(|next| {
            let id = next.get();
            next.set(id + 1);
            id
        });
        Address { id }
    }

    pub(crate) fn id(&self) -> u64 {
        self.id
    }
}

impl fmt::Debug for Address {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Address(#{})", self.id)
    }
}

host_object!(Address, Address(id), |v| (v.id), Some(Address { id: *id }));

/// A text value.
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct String {
    text: std::string::String,
}

impl String {
    pub fn from_str(_env: &Env, s: &str) -> String {
        String { text: s.to_string() }
    }

    pub fn len(&self) -> u32 {
        self.text.len() as u32
    }

    pub fn is_empty(&self) -> bool {
        self.text.is_empty()
    }

    pub fn as_str(&self) -> &str {
        &self.text
    }
}

impl fmt::Debug for String {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(&self.text, f)
    }
}

host_object!(String, String(text), |v| (v.text.clone()), Some(String { text: text.clone() }));

/// A byte string of any length.
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Bytes {
    bytes: std::vec::Vec<u8>,
}

impl Bytes {
    pub fn new(_env: &Env) -> Bytes {
        Bytes { bytes: std::vec::Vec::new() }
    }

    pub fn from_slice(_env: &Env, bytes: &[u8]) -> Bytes {
        Bytes { bytes: bytes.to_vec() }
    }

    pub fn push_back(&mut self, b: u8) {
        self.bytes.push(b);
    }

    pub fn get(&self, i: u32) -> Option<u8> {
        self.bytes.get(i as usize).copied()
    }

    pub fn len(&self) -> u32 {
        self.bytes.len() as u32
    }

    pub fn is_empty(&self) -> bool {
        self.bytes.is_empty()
    }

    pub fn as_slice(&self) -> &[u8] {
        &self.bytes
    }
}

host_object!(Bytes, Bytes(bytes), |v| (v.bytes.clone()), Some(Bytes { bytes: bytes.clone() }));

/// A byte string of exactly `N` bytes. Its value is a host byte string, so
/// it reads back only from one of that length.
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct BytesN<const N: usize> {
    bytes: [u8; N],
}

impl<const N: usize> BytesN<N> {
    pub fn from_array(_env: &Env, bytes: &[u8; N]) -> BytesN<N> {
        BytesN { bytes: *bytes }
    }

    pub fn to_array(&self) -> [u8; N] {
        self.bytes
    }

    pub fn len(&self) -> u32 {
        N as u32
    }

    pub fn is_empty(&self) -> bool {
        N == 0
    }

    pub fn as_slice(&self) -> &[u8] {
        &self.bytes
    }
}

impl<const N: usize> From<BytesN<N>> for Bytes {
    fn from(b: BytesN<N>) -> Bytes {
        Bytes { bytes: b.bytes.to_vec() }
    }
}

impl<const N: usize> TryFromVal<Env, BytesN<N>> for Val {
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &BytesN<N>) -> Result<Val, ConversionError> {
        Ok(env.host().put(Obj::Bytes(v.bytes.to_vec())))
    }
}

impl<const N: usize> TryFromVal<Env, Val> for BytesN<N> {
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Val) -> Result<BytesN<N>, ConversionError> {
        env.host().read(*v, |o| match o {
            Obj::Bytes(bytes) => <[u8; N]>::try_from(bytes.as_slice()).ok().map(|bytes| BytesN { bytes }),
            _ => None,
        })
    }
}

/// A point in time, in seconds since the Unix epoch.
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Timepoint {
    secs: u64,
}

impl Timepoint {
    pub fn from_unix(_env: &Env, secs: u64) -> Timepoint {
        Timepoint { secs }
    }

    pub fn to_unix(&self) -> u64 {
        self.secs
    }
}

host_object!(Timepoint, Timepoint(secs), |v| (v.secs), Some(Timepoint { secs: *secs }));

/// A span of time, in seconds.
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Duration {
    secs: u64,
}

impl Duration {
    pub fn from_seconds(_env: &Env, secs: u64) -> Duration {
        Duration { secs }
    }

    pub fn to_seconds(&self) -> u64 {
        self.secs
    }
}

host_object!(Duration, Duration(secs), |v| (v.secs), Some(Duration { secs: *secs }));

/// An unsigned 256-bit integer, as its high and low 128 bits. The field
/// order makes the derived order the numeric one.
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct U256 {
    hi: u128,
    lo: u128,
}

impl U256 {
    pub fn from_u32(_env: &Env, n: u32) -> U256 {
        U256 { hi: 0, lo: n as u128 }
    }

    pub fn from_u128(_env: &Env, n: u128) -> U256 {
        U256 { hi: 0, lo: n }
    }

    pub fn from_parts(_env: &Env, hi: u128, lo: u128) -> U256 {
        U256 { hi, lo }
    }

    pub fn to_parts(&self) -> (u128, u128) {
        (self.hi, self.lo)
    }

    /// The value when it fits in 128 bits.
    pub fn to_u128(&self) -> Option<u128> {
        if self.hi == 0 {
            Some(self.lo)
        } else {
            None
        }
    }
}

host_object!(U256, U256(hi, lo), |v| (v.hi, v.lo), Some(U256 { hi: *hi, lo: *lo }));

/// A signed 256-bit integer in two's complement: the signed high 128 bits
/// and the unsigned low 128 bits. The derived order is the numeric one.
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct I256 {
    hi: i128,
    lo: u128,
}

impl I256 {
    pub fn from_i32(env: &Env, n: i32) -> I256 {
        I256::from_i128(env, n as i128)
    }

    pub fn from_i128(_env: &Env, n: i128) -> I256 {
        // Sign extension: the high half is all ones for a negative value.
        I256 { hi: if n < 0 { -1 } else { 0 }, lo: n as u128 }
    }

    pub fn from_parts(_env: &Env, hi: i128, lo: u128) -> I256 {
        I256 { hi, lo }
    }

    pub fn to_parts(&self) -> (i128, u128) {
        (self.hi, self.lo)
    }

    /// The value when it fits in 128 bits.
    pub fn to_i128(&self) -> Option<i128> {
        let n = self.lo as i128;
        let fits = (self.hi == 0 && n >= 0) || (self.hi == -1 && n < 0);
        if fits {
            Some(n)
        } else {
            None
        }
    }
}

host_object!(I256, I256(hi, lo), |v| (v.hi, v.lo), Some(I256 { hi: *hi, lo: *lo }));
