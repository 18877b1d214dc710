//! A small stand-in of the contract SDK, for this library's tests and
//! examples only. It offers the names that the generated code uses, on top
//! of an in-memory host kept by `Env`: an object store for values and a
//! registry of contracts that tests fill with dispatch functions.

#[cfg(feature = "macros")]
pub use tovaran_sdk_macros::*;

mod convert;
mod env;
mod error;
mod host;
mod map;
mod symbol;
mod types;
pub mod unwrap;
mod val;
mod vec;

pub use convert::{FromVal, IntoVal, TryFromVal, TryFromValForContractFn, TryIntoVal};
pub use env::{Env, EnvBase};
pub use error::{xdr, ConversionError, Error, InvokeError};
pub use host::ContractFn;
pub use map::Map;
pub use symbol::Symbol;
pub use types::{Address, Bytes, BytesN, Duration, String, Timepoint, I256, U256};
pub use val::{MapObject, Val, VecObject};
pub use vec::{Vec, VecTryIter};
