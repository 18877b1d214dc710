//! Code written the way the macros write it, token for token, for a small
//! contract and its types: if a name the generated code relies on is missing
//! or has the wrong shape, this file stops compiling; the tests then check
//! that the shapes behave, through the host and across contracts.

// The generated items carry lints of their own shape: imports a given item
// does not use, the environment parameter of conversions that do not need
// it, and exported wrappers that only a WebAssembly host calls.
#![allow(unused_imports, unused_variables, dead_code)]

use std::panic::{catch_unwind, AssertUnwindSafe};

use tovaran_sdk::xdr::ScErrorType;
use tovaran_sdk::{
    Address, ConversionError, Env, EnvBase, Error, InvokeError, IntoVal, Map, String, Symbol, TryFromVal,
    TryIntoVal, Val, Vec,
};

// ---------------------------------------------------------------- types ----

/// Field names chosen so that byte order differs from declaration order.
#[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub struct Order {
    pub qty: u32,
    pub owner: Address,
    pub _memo: Symbol,
}

impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Order {
    type Error = tovaran_sdk::ConversionError;
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val, MapObject};
        const KEYS: [&'static str; 3usize] = ["_memo", "owner", "qty"];
        let mut vals: [Val; 3usize] = [Val::VOID.to_val(); 3usize];
        let map: MapObject = val.try_into().map_err(|_| ConversionError)?;
        env.map_unpack_to_slice(map, &KEYS, &mut vals).map_err(|_| ConversionError)?;
        Ok(Self {
            _memo: vals[0].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
            owner: vals[1].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
            qty: vals[2].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
        })
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Order> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    fn try_from_val(env: &tovaran_sdk::Env, val: &Order) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val};
        const KEYS: [&'static str; 3usize] = ["_memo", "owner", "qty"];
        let vals: [Val; 3usize] = [(&val._memo).try_into_val(env).map_err(|_| ConversionError)?, (&val.owner).try_into_val(env).map_err(|_| ConversionError)?, (&val.qty).try_into_val(env).map_err(|_| ConversionError)?];
        Ok(env.map_new_from_slices(&KEYS, &vals).map_err(|_| ConversionError)?.into())
    }
}

#[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub struct Nothing {}

impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Nothing {
    type Error = tovaran_sdk::ConversionError;
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val, MapObject};
        const KEYS: [&'static str; 0usize] = [];
        let mut vals: [Val; 0usize] = [Val::VOID.to_val(); 0usize];
        let map: MapObject = val.try_into().map_err(|_| ConversionError)?;
        env.map_unpack_to_slice(map, &KEYS, &mut vals).map_err(|_| ConversionError)?;
        Ok(Self {})
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Nothing> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    fn try_from_val(env: &tovaran_sdk::Env, val: &Nothing) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val};
        const KEYS: [&'static str; 0usize] = [];
        let vals: [Val; 0usize] = [];
        Ok(env.map_new_from_slices(&KEYS, &vals).map_err(|_| ConversionError)?.into())
    }
}

#[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub struct Pair(pub u32, pub Vec<i64>);

impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Pair {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, VecObject, Val};
        let vec: VecObject = (*val).try_into().map_err(|_| ConversionError)?;
        let mut vals: [Val; 2usize] = [Val::VOID.to_val(); 2usize];
        env.vec_unpack_to_slice(vec, &mut vals).map_err(|_| ConversionError)?;
        Ok(Self { 0: vals[0].try_into_val(env).map_err(|_| ConversionError)?, 1: vals[1].try_into_val(env).map_err(|_| ConversionError)? })
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Pair> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &Pair) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val};
        let vals: [Val; 2usize] = [(&val.0).try_into_val(env).map_err(|_| ConversionError)?, (&val.1).try_into_val(env).map_err(|_| ConversionError)?];
        Ok(env.vec_new_from_slice(&vals).map_err(|_| ConversionError)?.into())
    }
}

#[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub struct Unit();

impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Unit {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, VecObject, Val};
        let vec: VecObject = (*val).try_into().map_err(|_| ConversionError)?;
        let mut vals: [Val; 0usize] = [Val::VOID.to_val(); 0usize];
        env.vec_unpack_to_slice(vec, &mut vals).map_err(|_| ConversionError)?;
        Ok(Self {})
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Unit> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &Unit) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, EnvBase, ConversionError, Val};
        let vals: [Val; 0usize] = [];
        Ok(env.vec_new_from_slice(&vals).map_err(|_| ConversionError)?.into())
    }
}

#[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub enum Action {
    Stop,
    Move(i32, i32),
    Say(String),
}

impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Action {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{EnvBase, TryIntoVal, TryFromVal};
        const CASES: &'static [&'static str] = &["Stop", "Move", "Say"];
        let vec: tovaran_sdk::Vec<tovaran_sdk::Val> = val.try_into_val(env)?;
        let mut iter = vec.try_iter();
        let discriminant: tovaran_sdk::Symbol = iter.next().ok_or(tovaran_sdk::ConversionError)??.try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?;
        Ok(match u32::from(env.symbol_index_in_strs(discriminant.to_symbol_val(), CASES)?) as usize {
            0 => {
                if iter.len() > 0 {
                    return Err(tovaran_sdk::ConversionError);
                }
                Self::Stop
            },
            1 => {
                if iter.len() > 2usize {
                    return Err(tovaran_sdk::ConversionError);
                }
                Self::Move(iter.next().ok_or(tovaran_sdk::ConversionError)??.try_into_val(env)?, iter.next().ok_or(tovaran_sdk::ConversionError)??.try_into_val(env)?, )
            },
            2 => {
                if iter.len() > 1usize {
                    return Err(tovaran_sdk::ConversionError);
                }
                Self::Say(iter.next().ok_or(tovaran_sdk::ConversionError)??.try_into_val(env)?, )
            },
            _ => Err(tovaran_sdk::ConversionError {})?,
        })
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Action> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &Action) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::{TryIntoVal, TryFromVal};
        match val {
            Action::Stop => {
                let tup: (tovaran_sdk::Val,) = (tovaran_sdk::Symbol::try_from_val(env, &"Stop")?.to_val(),);
                tup.try_into_val(env).map_err(Into::into)
            },
            Action::Move(ref value0, ref value1, ) => {
                let tup: (tovaran_sdk::Val, tovaran_sdk::Val, tovaran_sdk::Val, ) = (tovaran_sdk::Symbol::try_from_val(env, &"Move")?.to_val(), value0.try_into_val(env)?, value1.try_into_val(env)?, );
                tup.try_into_val(env).map_err(Into::into)
            },
            Action::Say(ref value0, ) => {
                let tup: (tovaran_sdk::Val, tovaran_sdk::Val, ) = (tovaran_sdk::Symbol::try_from_val(env, &"Say")?.to_val(), value0.try_into_val(env)?, );
                tup.try_into_val(env).map_err(Into::into)
            },
        }
    }
}

#[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub enum Level {
    Low = 1,
    High = 0x10,
}

const _: () = { fn assert_copy(v: Level) -> impl Copy { v } };
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for Level {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::TryIntoVal;
        let discriminant: u32 = val.try_into_val(env)?;
        Ok(match discriminant {
            1u32 => Self::Low,
            16u32 => Self::High,
            _ => Err(tovaran_sdk::ConversionError {})?,
        })
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, Level> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &Level) -> Result<Self, tovaran_sdk::ConversionError> {
        Ok(match val {
            Level::Low => 1u32.into(),
            Level::High => 16u32.into(),
        })
    }
}

#[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd)]
pub enum CalcError {
    DivByZero = 1,
    Overflow = 7,
}

const _: () = { fn assert_copy(v: CalcError) -> impl Copy { v } };
impl TryFrom<tovaran_sdk::Error> for CalcError {
    type Error = tovaran_sdk::Error;
    #[inline(always)]
    fn try_from(error: tovaran_sdk::Error) -> Result<Self, tovaran_sdk::Error> {
        if error.is_type(tovaran_sdk::xdr::ScErrorType::Contract) {
            let discriminant = error.get_code();
            Ok(match discriminant {
                1u32 => Self::DivByZero,
                7u32 => Self::Overflow,
                _ => return Err(error),
            })
        } else {
            Err(error)
        }
    }
}
impl TryFrom<&tovaran_sdk::Error> for CalcError {
    type Error = tovaran_sdk::Error;
    #[inline(always)]
    fn try_from(error: &tovaran_sdk::Error) -> Result<Self, tovaran_sdk::Error> {
        <_ as TryFrom<tovaran_sdk::Error>>::try_from(*error)
    }
}
impl From<CalcError> for tovaran_sdk::Error {
    #[inline(always)]
    fn from(val: CalcError) -> tovaran_sdk::Error {
        match val {
            CalcError::DivByZero => tovaran_sdk::Error::from_contract_error(1u32),
            CalcError::Overflow => tovaran_sdk::Error::from_contract_error(7u32),
        }
    }
}
impl From<&CalcError> for tovaran_sdk::Error {
    #[inline(always)]
    fn from(val: &CalcError) -> tovaran_sdk::Error {
        <_ as From<CalcError>>::from(*val)
    }
}
impl TryFrom<tovaran_sdk::InvokeError> for CalcError {
    type Error = tovaran_sdk::InvokeError;
    #[inline(always)]
    fn try_from(error: tovaran_sdk::InvokeError) -> Result<Self, tovaran_sdk::InvokeError> {
        match error {
            tovaran_sdk::InvokeError::Abort => Err(error),
            tovaran_sdk::InvokeError::Contract(code) => Ok(match code {
                1u32 => Self::DivByZero,
                7u32 => Self::Overflow,
                _ => return Err(error),
            }),
        }
    }
}
impl TryFrom<&tovaran_sdk::InvokeError> for CalcError {
    type Error = tovaran_sdk::InvokeError;
    #[inline(always)]
    fn try_from(error: &tovaran_sdk::InvokeError) -> Result<Self, tovaran_sdk::InvokeError> {
        <_ as TryFrom<tovaran_sdk::InvokeError>>::try_from(*error)
    }
}
impl From<CalcError> for tovaran_sdk::InvokeError {
    #[inline(always)]
    fn from(val: CalcError) -> tovaran_sdk::InvokeError {
        match val {
            CalcError::DivByZero => tovaran_sdk::InvokeError::Contract(1u32),
            CalcError::Overflow => tovaran_sdk::InvokeError::Contract(7u32),
        }
    }
}
impl From<&CalcError> for tovaran_sdk::InvokeError {
    #[inline(always)]
    fn from(val: &CalcError) -> tovaran_sdk::InvokeError {
        <_ as From<CalcError>>::from(*val)
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val> for CalcError {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &tovaran_sdk::Val) -> Result<Self, tovaran_sdk::ConversionError> {
        use tovaran_sdk::TryIntoVal;
        let error: tovaran_sdk::Error = val.try_into_val(env)?;
        error.try_into().map_err(|_| tovaran_sdk::ConversionError)
    }
}
impl tovaran_sdk::TryFromVal<tovaran_sdk::Env, CalcError> for tovaran_sdk::Val {
    type Error = tovaran_sdk::ConversionError;
    #[inline(always)]
    fn try_from_val(env: &tovaran_sdk::Env, val: &CalcError) -> Result<Self, tovaran_sdk::ConversionError> {
        let error: tovaran_sdk::Error = val.into();
        Ok(error.into())
    }
}

// ------------------------------------------------------------- contract ----

pub struct Calc;

impl Calc {
    pub fn div(env: Env, a: u32, b: u32) -> Result<u32, CalcError> {
        if b == 0 {
            return Err(CalcError::DivByZero);
        }
        Ok(a / b)
    }

    pub fn fill(env: &Env, order: Order, level: Level) -> Pair {
        let qty = order.qty as i64 * level as i64;
        Pair(order.qty, tovaran_sdk::vec![env, qty, -qty])
    }

    pub fn act(action: Action) -> Action {
        match action {
            Action::Move(x, y) => Action::Move(y, x),
            other => other,
        }
    }

    pub fn boom(env: Env) -> u32 {
        panic!("boom")
    }

    pub fn transfer_from(env: Env, from: Address, to: Address, amount: i128) -> Result<i128, CalcError> {
        amount.checked_mul(2).ok_or(CalcError::Overflow)
    }
}

pub trait Pinger {
    fn ping();
}

impl Pinger for Calc {
    fn ping() {}
}

#[doc(hidden)]
pub mod __div {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).div` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc>::div(::core::clone::Clone::clone(&env), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1))),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).div` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "div")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, arg_0, arg_1)
    }
    use super::*;
}

#[doc(hidden)]
pub mod __fill {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).fill` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc>::fill(&env, <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1))),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).fill` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "fill")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, arg_0, arg_1)
    }
    use super::*;
}

#[doc(hidden)]
pub mod __act {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).act` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc>::act(<_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0))),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).act` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "act")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, arg_0)
    }
    use super::*;
}

#[doc(hidden)]
pub mod __boom {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).boom` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, ) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc>::boom(::core::clone::Clone::clone(&env), ),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).boom` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "boom")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, ) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, )
    }
    use super::*;
}

#[doc(hidden)]
pub mod __transfer_from {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).transfer_from` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val, arg_2: tovaran_sdk::Val) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc>::transfer_from(::core::clone::Clone::clone(&env), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_2))),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).transfer_from` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "transfer_from")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val, arg_2: tovaran_sdk::Val) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, arg_0, arg_1, arg_2)
    }
    use super::*;
}

#[doc(hidden)]
pub mod __ping {
    use super::*;
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).ping` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, ) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Calc as super::Pinger>::ping(),
            &env
        )
    }
    #[deprecated(note = "use `CalcClient::new(&env, &contract_id).ping` instead")]
    #[allow(clippy::too_many_arguments)]
    #[cfg_attr(target_family = "wasm", export_name = "ping")]
    pub extern "C" fn invoke_raw_extern(env: tovaran_sdk::Env, ) -> tovaran_sdk::Val {
        #[allow(deprecated)]
        invoke_raw(env, )
    }
    use super::*;
}

/// How the test host reaches the wrappers: by function name.
#[allow(deprecated)]
fn calc_contract(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("div", &[a, b]) => __div::invoke_raw(env.clone(), a, b),
        ("fill", &[a, b]) => __fill::invoke_raw(env.clone(), a, b),
        ("act", &[a]) => __act::invoke_raw(env.clone(), a),
        ("boom", &[]) => __boom::invoke_raw(env.clone()),
        ("transfer_from", &[a, b, c]) => __transfer_from::invoke_raw(env.clone(), a, b, c),
        ("ping", &[]) => __ping::invoke_raw(env.clone()),
        _ => panic!("no function {} taking {} arguments", func, args.len()),
    }
}

// --------------------------------------------------------------- client ----

/// CalcClient is a client for calling the contract defined in "Calc".
pub struct CalcClient<'a> {
    pub env: tovaran_sdk::Env,
    pub address: tovaran_sdk::Address,
    #[doc(hidden)]
    _phantom: core::marker::PhantomData<&'a ()>,
}
impl<'a> CalcClient<'a> {
    pub fn new(env: &tovaran_sdk::Env, address: &tovaran_sdk::Address) -> Self {
        Self {
            env: ::core::clone::Clone::clone(env),
            address: ::core::clone::Clone::clone(address),
            _phantom: core::marker::PhantomData,
        }
    }
}

impl<'a> CalcClient<'a> {
    pub fn div(&self, a: &u32, b: &u32) -> u32 {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("div"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(a, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(b, &self.env)],);
        res
    }
    pub fn try_div(&self, a: &u32, b: &u32) -> Result<Result<u32, <u32 as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<CalcError, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("div"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(a, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(b, &self.env)],);
        res
    }
    pub fn fill(&self, order: &Order, level: &Level) -> Pair {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("fill"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(order, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(level, &self.env)],);
        res
    }
    pub fn try_fill(&self, order: &Order, level: &Level) -> Result<Result<Pair, <Pair as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<tovaran_sdk::Error, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("fill"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(order, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(level, &self.env)],);
        res
    }
    pub fn act(&self, action: &Action) -> Action {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("act"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(action, &self.env)],);
        res
    }
    pub fn try_act(&self, action: &Action) -> Result<Result<Action, <Action as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<tovaran_sdk::Error, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("act"); SYMBOL }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(action, &self.env)],);
        res
    }
    pub fn boom(&self, ) -> u32 {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("boom"); SYMBOL }, tovaran_sdk::vec![&self.env, ],);
        res
    }
    pub fn try_boom(&self, ) -> Result<Result<u32, <u32 as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<tovaran_sdk::Error, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("boom"); SYMBOL }, tovaran_sdk::vec![&self.env, ],);
        res
    }
    pub fn transfer_from(&self, from: &Address, to: &Address, amount: &i128) -> i128 {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ tovaran_sdk::Symbol::new(&self.env, "transfer_from") }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(from, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(to, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(amount, &self.env)],);
        res
    }
    pub fn try_transfer_from(&self, from: &Address, to: &Address, amount: &i128) -> Result<Result<i128, <i128 as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<CalcError, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ tovaran_sdk::Symbol::new(&self.env, "transfer_from") }, tovaran_sdk::vec![&self.env, <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(from, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(to, &self.env), <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(amount, &self.env)],);
        res
    }
    pub fn ping(&self, ) -> () {
        use core::ops::Not;
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("ping"); SYMBOL }, tovaran_sdk::vec![&self.env, ],);
        res
    }
    pub fn try_ping(&self, ) -> Result<Result<(), <() as tovaran_sdk::TryFromVal<tovaran_sdk::Env, tovaran_sdk::Val>>::Error>, Result<tovaran_sdk::Error, tovaran_sdk::InvokeError> > {
        use tovaran_sdk::{IntoVal, FromVal};
        let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: tovaran_sdk::Symbol = tovaran_sdk::Symbol::short("ping"); SYMBOL }, tovaran_sdk::vec![&self.env, ],);
        res
    }
}

// A second contract that calls the first from inside a call.
pub struct Proxy;

impl Proxy {
    pub fn relay(env: Env, calc: Address, a: u32, b: u32) -> u32 {
        CalcClient::new(&env, &calc).div(&a, &b)
    }
}

#[doc(hidden)]
pub mod __relay {
    use super::*;
    #[deprecated(note = "use `ProxyClient::new(&env, &contract_id).relay` instead")]
    #[allow(clippy::too_many_arguments)]
    pub fn invoke_raw(env: tovaran_sdk::Env, arg_0: tovaran_sdk::Val, arg_1: tovaran_sdk::Val, arg_2: tovaran_sdk::Val) -> tovaran_sdk::Val {
        <_ as tovaran_sdk::IntoVal<tovaran_sdk::Env, tovaran_sdk::Val>>::into_val(
            #[allow(deprecated)]
            &<super::Proxy>::relay(::core::clone::Clone::clone(&env), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1)), <_ as tovaran_sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as tovaran_sdk::TryFromValForContractFn<tovaran_sdk::Env, tovaran_sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_2))),
            &env
        )
    }
    use super::*;
}

#[allow(deprecated)]
fn proxy_contract(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("relay", &[a, b, c]) => __relay::invoke_raw(env.clone(), a, b, c),
        _ => panic!("no function {}", func),
    }
}

// ---------------------------------------------------------------- tests ----

/// `x` converted to a `Val` and read back as a `U`.
fn via_val<T, U>(env: &Env, x: &T) -> Result<U, ConversionError>
where
    T: IntoVal<Env, Val>,
    U: TryFromVal<Env, Val, Error = ConversionError>,
{
    let v: Val = x.into_val(env);
    U::try_from_val(env, &v)
}

fn order(env: &Env, qty: u32) -> Order {
    Order { qty, owner: Address::generate(env), _memo: Symbol::new(env, "a_long_memo_symbol") }
}

#[test]
fn contract_types_round_trip_through_val() {
    let env = Env::new();
    let o = order(&env, 3);
    let back: Order = via_val(&env, &o).unwrap();
    assert_eq!(back, o);

    let pair = Pair(9, tovaran_sdk::vec![&env, -1i64, i64::MAX]);
    let back: Pair = via_val(&env, &pair).unwrap();
    assert_eq!(back, pair);

    for action in [Action::Stop, Action::Move(-4, 5), Action::Say(String::from_str(&env, "hi"))] {
        let back: Action = via_val(&env, &action).unwrap();
        assert_eq!(back, action);
    }
    for level in [Level::Low, Level::High] {
        let back: Level = via_val(&env, &level).unwrap();
        assert_eq!(back, level);
    }
    for e in [CalcError::DivByZero, CalcError::Overflow] {
        let back: CalcError = via_val(&env, &e).unwrap();
        assert_eq!(back, e);
    }
    let back: Nothing = via_val(&env, &Nothing {}).unwrap();
    assert_eq!(back, Nothing {});
    let back: Unit = via_val(&env, &Unit()).unwrap();
    assert_eq!(back, Unit());
}

#[test]
fn values_have_the_agreed_host_form() {
    let env = Env::new();
    let o = order(&env, 3);
    // A struct is a map keyed by its field names as symbols.
    let as_map: Map<Symbol, Val> = via_val(&env, &o).unwrap();
    let keys: std::vec::Vec<std::string::String> = as_map.keys().iter().map(|k| k.to_text(&env)).collect();
    assert_eq!(keys, ["_memo", "owner", "qty"]);
    let qty: u32 = as_map.get(&Symbol::new(&env, "qty")).unwrap().try_into_val(&env).unwrap();
    assert_eq!(qty, 3);

    // A union is a vector headed by the case name.
    let as_vec: Vec<Val> = via_val(&env, &Action::Move(1, 2)).unwrap();
    assert_eq!(as_vec.len(), 3);
    let head: Symbol = as_vec.get(0).unwrap().try_into_val(&env).unwrap();
    assert_eq!(head.to_text(&env), "Move");

    // An integer enum is its discriminant; an error enum a contract error.
    let n: u32 = via_val(&env, &Level::High).unwrap();
    assert_eq!(n, 16);
    let e: Error = via_val(&env, &CalcError::Overflow).unwrap();
    assert!(e.is_type(ScErrorType::Contract));
    assert_eq!(e.get_code(), 7);
}

fn map_of(env: &Env, entries: &[(&str, Val)]) -> Val {
    let keys: std::vec::Vec<&str> = entries.iter().map(|(k, _)| *k).collect();
    let vals: std::vec::Vec<Val> = entries.iter().map(|(_, v)| *v).collect();
    env.map_new_from_slices(&keys, &vals).unwrap().into()
}

#[test]
fn struct_decoding_wants_exactly_its_fields() {
    let env = Env::new();
    let owner: Val = Address::generate(&env).into_val(&env);
    let memo: Val = Symbol::new(&env, "m").into_val(&env);
    let qty: Val = 1u32.into();
    let cases: [(&str, Val, bool); 5] = [
        ("all fields", map_of(&env, &[("qty", qty), ("owner", owner), ("_memo", memo)]), true),
        ("a field missing", map_of(&env, &[("qty", qty), ("owner", owner)]), false),
        ("an extra field", map_of(&env, &[("qty", qty), ("owner", owner), ("_memo", memo), ("x", qty)]), false),
        ("a field of the wrong type", map_of(&env, &[("qty", memo), ("owner", owner), ("_memo", memo)]), false),
        ("not a map", qty, false),
    ];
    for (what, val, ok) in cases {
        assert_eq!(Order::try_from_val(&env, &val).is_ok(), ok, "{}", what);
    }
}

#[test]
fn tuple_struct_decoding_wants_exactly_its_length() {
    let env = Env::new();
    let longs: Val = Vec::<i64>::new(&env).into_val(&env);
    for (len, ok) in [(1usize, false), (2, true), (3, false)] {
        let mut items = std::vec![Val::from(5u32), longs, longs];
        items.truncate(len);
        let val: Val = env.vec_new_from_slice(&items).unwrap().into();
        assert_eq!(Pair::try_from_val(&env, &val).is_ok(), ok, "length {}", len);
    }
}

#[test]
fn union_decoding_checks_case_and_values() {
    let env = Env::new();
    let sym = |s: &str| -> Val { Symbol::new(&env, s).to_val() };
    let text: Val = String::from_str(&env, "x").into_val(&env);
    let cases: std::vec::Vec<(&str, std::vec::Vec<Val>, Option<Action>)> = std::vec![
        ("unit case", std::vec![sym("Stop")], Some(Action::Stop)),
        ("unit case with a value", std::vec![sym("Stop"), 1i32.into()], None),
        ("tuple case", std::vec![sym("Move"), 1i32.into(), 2i32.into()], Some(Action::Move(1, 2))),
        ("too few values", std::vec![sym("Move"), 1i32.into()], None),
        ("too many values", std::vec![sym("Move"), 1i32.into(), 2i32.into(), 3i32.into()], None),
        ("value of the wrong type", std::vec![sym("Move"), 1i32.into(), 2u32.into()], None),
        ("string case", std::vec![sym("Say"), text], Some(Action::Say(String::from_str(&env, "x")))),
        ("unknown case", std::vec![sym("Jump")], None),
        ("case name is no symbol", std::vec![text], None),
        ("empty vector", std::vec![], None),
    ];
    for (what, items, want) in cases {
        let val: Val = env.vec_new_from_slice(&items).unwrap().into();
        assert_eq!(Action::try_from_val(&env, &val).ok(), want, "{}", what);
    }
}

#[test]
fn integer_enum_decoding_wants_a_case_value() {
    let env = Env::new();
    let cases: [(Val, Option<Level>); 4] =
        [(1u32.into(), Some(Level::Low)), (16u32.into(), Some(Level::High)), (2u32.into(), None), (1i32.into(), None)];
    for (val, want) in cases {
        assert_eq!(Level::try_from_val(&env, &val).ok(), want, "{:?}", val);
    }
}

#[test]
fn error_enum_conversions() {
    // From `Error` and `InvokeError`: known contract codes give a variant;
    // everything else comes back unchanged.
    let host_error = Error::from_type_and_code(ScErrorType::Value, tovaran_sdk::xdr::ScErrorCode::InvalidInput);
    let from_error: [(Error, Result<CalcError, Error>); 3] = [
        (Error::from_contract_error(1), Ok(CalcError::DivByZero)),
        (Error::from_contract_error(2), Err(Error::from_contract_error(2))),
        (host_error, Err(host_error)),
    ];
    for (error, want) in from_error {
        assert_eq!(CalcError::try_from(error), want);
        assert_eq!(CalcError::try_from(&error), want);
    }
    let from_invoke: [(InvokeError, Result<CalcError, InvokeError>); 3] = [
        (InvokeError::Contract(7), Ok(CalcError::Overflow)),
        (InvokeError::Contract(8), Err(InvokeError::Contract(8))),
        (InvokeError::Abort, Err(InvokeError::Abort)),
    ];
    for (error, want) in from_invoke {
        assert_eq!(CalcError::try_from(error), want);
        assert_eq!(CalcError::try_from(&error), want);
    }
    assert_eq!(Error::from(CalcError::Overflow), Error::from_contract_error(7));
    assert_eq!(Error::from(&CalcError::DivByZero), Error::from_contract_error(1));
    assert_eq!(InvokeError::from(CalcError::Overflow), InvokeError::Contract(7));
    assert_eq!(InvokeError::from(&CalcError::DivByZero), InvokeError::Contract(1));

    // From `Val`: a contract error of an unknown code, a host error and a
    // value that is no error all fail.
    let env = Env::new();
    for val in [Error::from_contract_error(3).into(), host_error.into(), Val::from(1u32)] {
        assert_eq!(CalcError::try_from_val(&env, &val), Err(ConversionError), "{:?}", val);
    }
}

fn calc(env: &Env) -> CalcClient<'static> {
    let address = env.register(calc_contract);
    CalcClient::new(env, &address)
}

#[test]
fn client_calls_reach_the_contract() {
    let env = Env::new();
    let client = calc(&env);
    assert_eq!(client.div(&10, &3), 3);
    assert_eq!(client.try_div(&10, &5), Ok(Ok(2)));

    let o = order(&env, 4);
    assert_eq!(client.fill(&o, &Level::High), Pair(4, tovaran_sdk::vec![&env, 64i64, -64]));
    assert_eq!(client.act(&Action::Move(1, 2)), Action::Move(2, 1));
    assert_eq!(client.try_act(&Action::Stop), Ok(Ok(Action::Stop)));
    client.ping();
    assert_eq!(client.try_ping(), Ok(Ok(())));

    // A name too long for a small symbol travels as a long one.
    let (a, b) = (Address::generate(&env), Address::generate(&env));
    assert_eq!(client.transfer_from(&a, &b, &-21), -42);
}

#[test]
fn contract_errors_come_back_as_the_callers_error_type() {
    let env = Env::new();
    let client = calc(&env);
    assert_eq!(client.try_div(&1, &0), Err(Ok(CalcError::DivByZero)));
    let (a, b) = (Address::generate(&env), Address::generate(&env));
    assert_eq!(client.try_transfer_from(&a, &b, &i128::MAX), Err(Ok(CalcError::Overflow)));

    let plain = catch_unwind(AssertUnwindSafe(|| client.div(&1, &0)));
    assert!(plain.is_err(), "invoke_contract must panic on a failed call");
}

#[test]
fn aborted_calls_are_told_apart_from_contract_errors() {
    let env = Env::new();
    let client = calc(&env);

    // The callee panicked: with `Error` as the error type the abort arrives
    // converted; the host goes on serving calls afterwards.
    match client.try_boom() {
        Err(Ok(e)) => assert!(!e.is_type(ScErrorType::Contract), "{:?}", e),
        other => panic!("expected an abort, got {:?}", other),
    }
    assert_eq!(client.div(&4, &2), 2);

    // An error enum does not take an abort, so it stays an `InvokeError`.
    let nobody = CalcClient::new(&env, &Address::generate(&env));
    assert_eq!(nobody.try_div(&1, &1), Err(Err(InvokeError::Abort)));

    // Arguments the wrapper cannot decode abort the call.
    let bad: Result<Result<u32, ConversionError>, Result<CalcError, InvokeError>> = env.try_invoke_contract(
        &client.address,
        &Symbol::short("div"),
        tovaran_sdk::vec![&env, Symbol::short("one").to_val(), 1u32.into()],
    );
    assert_eq!(bad, Err(Err(InvokeError::Abort)));
}

#[test]
fn results_of_the_wrong_type_are_reported_not_forced() {
    let env = Env::new();
    let client = calc(&env);
    let r: Result<Result<Symbol, ConversionError>, Result<Error, InvokeError>> =
        env.try_invoke_contract(&client.address, &Symbol::short("div"), tovaran_sdk::vec![&env, Val::from(6u32), Val::from(3u32)]);
    assert_eq!(r, Ok(Err(ConversionError)));
}

#[test]
fn contracts_call_contracts() {
    let env = Env::new();
    let client = calc(&env);
    let proxy = env.register(proxy_contract);
    let call = |b: u32| -> Result<Result<u32, ConversionError>, Result<Error, InvokeError>> {
        env.try_invoke_contract(
            &proxy,
            &Symbol::short("relay"),
            tovaran_sdk::vec![&env, client.address.into_val(&env), 8u32.into(), b.into()],
        )
    };
    assert_eq!(call(2), Ok(Ok(4)));
    // The inner call fails, the proxy panics in `invoke_contract`, and the
    // outer caller sees the proxy abort.
    assert!(matches!(call(0), Err(Ok(e)) if !e.is_type(ScErrorType::Contract)));
}
