//! Failure values: the host `Error`, the `InvokeError` of a cross-contract
//! call, and the field-less `ConversionError`.

use core::convert::Infallible;
use core::fmt;

use crate::val::{tag, Val};
use crate::{Env, TryFromVal};

pub mod xdr {
    //! The error classification shared by the host and contracts.

    /// Who or what an `Error` is about. `Contract` errors carry the code a
    /// contract chose; the others are raised by the host.
    #[derive(Copy, Clone, Debug, PartialEq, Eq, Hash, PartialOrd, Ord)]
    #[repr(u32)]
    pub enum ScErrorType {
        Contract = 0,
        WasmVm = 1,
        Context = 2,
        Storage = 3,
        Object = 4,
        Crypto = 5,
        Events = 6,
        Budget = 7,
        Value = 8,
        Auth = 9,
    }

    impl ScErrorType {
        pub const ALL: [ScErrorType; 10] = [
            ScErrorType::Contract,
            ScErrorType::WasmVm,
            ScErrorType::Context,
            ScErrorType::Storage,
            ScErrorType::Object,
            ScErrorType::Crypto,
            ScErrorType::Events,
            ScErrorType::Budget,
            ScErrorType::Value,
            ScErrorType::Auth,
        ];

        pub fn from_u32(n: u32) -> Option<ScErrorType> {
            ScErrorType::ALL.get(n as usize).copied()
        }
    }

    /// The code of an error raised by the host (not by a contract).
    #[derive(Copy, Clone, Debug, PartialEq, Eq, Hash, PartialOrd, Ord)]
    #[repr(u32)]
    pub enum ScErrorCode {
        ArithDomain = 0,
        IndexBounds = 1,
        InvalidInput = 2,
        MissingValue = 3,
        ExistingValue = 4,
        ExceededLimit = 5,
        InvalidAction = 6,
        InternalError = 7,
        UnexpectedType = 8,
        UnexpectedSize = 9,
    }
}

use xdr::{ScErrorCode, ScErrorType};

/// An error value: its type and a 32-bit code.
#[derive(Copy, Clone, Debug, PartialEq, Eq, Hash, PartialOrd, Ord)]
pub struct Error {
    ty: ScErrorType,
    code: u32,
}

impl Error {
    pub const fn from_contract_error(code: u32) -> Error {
        Error { ty: ScErrorType::Contract, code }
    }

    pub const fn from_type_and_code(ty: ScErrorType, code: ScErrorCode) -> Error {
        Error { ty, code: code as u32 }
    }

    pub fn is_type(&self, ty: ScErrorType) -> bool {
        self.ty == ty
    }

    pub fn get_type(&self) -> ScErrorType {
        self.ty
    }

    pub fn get_code(&self) -> u32 {
        self.code
    }

    pub(crate) const fn host(ty: ScErrorType, code: ScErrorCode) -> Error {
        Error::from_type_and_code(ty, code)
    }
}

impl From<Error> for Val {
    fn from(e: Error) -> Val {
        Val::from_tag(tag::ERROR, ((e.ty as u64) << 32) | e.code as u64)
    }
}

impl TryFrom<Val> for Error {
    type Error = ConversionError;
    fn try_from(v: Val) -> Result<Error, ConversionError> {
        if v.tag() != tag::ERROR {
            return Err(ConversionError);
        }
        let ty = ScErrorType::from_u32((v.body() >> 32) as u32).ok_or(ConversionError)?;
        Ok(Error { ty, code: v.body() as u32 })
    }
}

impl TryFromVal<Env, Val> for Error {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &Val) -> Result<Error, ConversionError> {
        Error::try_from(*v)
    }
}

impl TryFromVal<Env, Error> for Val {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &Error) -> Result<Val, ConversionError> {
        Ok((*v).into())
    }
}

impl From<InvokeError> for Error {
    fn from(e: InvokeError) -> Error {
        match e {
            InvokeError::Abort => Error::host(ScErrorType::Context, ScErrorCode::InvalidAction),
            InvokeError::Contract(code) => Error::from_contract_error(code),
        }
    }
}

impl From<ConversionError> for Error {
    fn from(_: ConversionError) -> Error {
        Error::host(ScErrorType::Value, ScErrorCode::UnexpectedType)
    }
}

/// How a cross-contract call failed: the callee stopped without an error
/// value of its own (it panicked, or the call never reached it), or it
/// returned a contract error with this code.
#[derive(Copy, Clone, Debug, PartialEq, Eq, Hash, PartialOrd, Ord)]
pub enum InvokeError {
    Abort,
    Contract(u32),
}

impl From<Error> for InvokeError {
    fn from(e: Error) -> InvokeError {
        if e.is_type(ScErrorType::Contract) {
            InvokeError::Contract(e.get_code())
        } else {
            InvokeError::Abort
        }
    }
}

// `Error: TryFrom<InvokeError>` comes from `From`, whose failure type is
// `Infallible`; callers that want an `InvokeError` back need this.
impl From<Infallible> for InvokeError {
    fn from(never: Infallible) -> InvokeError {
        match never {}
    }
}

/// A value did not have the type it was read as.
#[derive(Copy, Clone, Debug, Default, PartialEq, Eq, Hash, PartialOrd, Ord)]
pub struct ConversionError;

impl fmt::Display for ConversionError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("conversion error")
    }
}

impl std::error::Error for ConversionError {}

impl From<Error> for ConversionError {
    fn from(_: Error) -> ConversionError {
        ConversionError
    }
}

impl From<Infallible> for ConversionError {
    fn from(never: Infallible) -> ConversionError {
        match never {}
    }
}
