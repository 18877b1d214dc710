//! A small stand-in of the contract SDK, for this library's tests and
//! examples only. It offers exactly the names that the generated code uses,
//! on top of an in-memory host kept by `Env`.

#[cfg(feature = "macros")]
pub use tovaran_sdk_macros::*;

mod env;
mod symbol;
mod val;

pub use env::Env;
pub use symbol::Symbol;
pub use val::Val;
