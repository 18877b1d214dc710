//! The conversion traits between SDK types and `Val`, and the conversions of
//! the language's own types: integers, `bool`, `()`, `Option`, `Result`,
//! references and tuples.

use crate::host::Obj;
use crate::val::{tag, Val};
use crate::{ConversionError, Env, EnvBase, Error, VecObject};

/// Fallible conversion from `V`, given the environment.
pub trait TryFromVal<E, V>: Sized {
    type Error;
    fn try_from_val(env: &E, v: &V) -> Result<Self, Self::Error>;
}

/// The infallible form of `TryFromVal`: it panics when the conversion fails,
/// as conversions the caller has already made sure of are written with it.
pub trait FromVal<E, T> {
    fn from_val(env: &E, v: &T) -> Self;
}

impl<E, T, U> FromVal<E, T> for U
where
    U: TryFromVal<E, T>,
{
    fn from_val(env: &E, v: &T) -> U {
        match U::try_from_val(env, v) {
            Ok(u) => u,
            Err(_) => panic!("value conversion failed"),
        }
    }
}

/// `x.into_val(&env)`: `FromVal` seen from the value.
pub trait IntoVal<E, T> {
    #[allow(clippy::wrong_self_convention)]
    fn into_val(&self, env: &E) -> T;
}

impl<E, T, U> IntoVal<E, T> for U
where
    T: FromVal<E, U>,
{
    fn into_val(&self, env: &E) -> T {
        T::from_val(env, self)
    }
}

/// `x.try_into_val(&env)`: `TryFromVal` seen from the value.
///
/// Bounds on what converts *to* `Val` are written `T: TryIntoVal<Env, Val>`
/// rather than `Val: TryFromVal<Env, T>`: with `T` not yet inferred (the
/// elements of `vec!`, say) the first form is simply undecided, while the
/// second sends the trait solver down `Option<Result<...>>` without end.
pub trait TryIntoVal<E, V> {
    type Error;
    fn try_into_val(&self, env: &E) -> Result<V, Self::Error>;
}

impl<E, T, U> TryIntoVal<E, T> for U
where
    T: TryFromVal<E, U>,
{
    type Error = T::Error;
    fn try_into_val(&self, env: &E) -> Result<T, T::Error> {
        T::try_from_val(env, self)
    }
}

/// The conversion of an exported function's arguments. It is its own trait
/// so that argument decoding can differ from plain `TryFromVal` one day
/// without touching the wrappers; today it is the same.
pub trait TryFromValForContractFn<E, V>: Sized {
    type Error;
    fn try_from_val_for_contract_fn(env: &E, v: &V) -> Result<Self, Self::Error>;
}

impl<E, T, U> TryFromValForContractFn<E, T> for U
where
    U: TryFromVal<E, T>,
{
    type Error = U::Error;
    fn try_from_val_for_contract_fn(env: &E, v: &T) -> Result<U, U::Error> {
        U::try_from_val(env, v)
    }
}

/// `x` as a value of `env`'s host, with `IntoVal`'s panic on failure.
pub(crate) fn to_val<T: TryIntoVal<Env, Val>>(env: &Env, x: &T) -> Val {
    match x.try_into_val(env) {
        Ok(v) => v,
        Err(_) => panic!("value conversion failed"),
    }
}

impl TryFromVal<Env, Val> for Val {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &Val) -> Result<Val, ConversionError> {
        Ok(*v)
    }
}

impl<'a, T> TryFromVal<Env, &'a T> for Val
where
    T: TryIntoVal<Env, Val>,
{
    type Error = T::Error;
    fn try_from_val(env: &Env, v: &&'a T) -> Result<Val, T::Error> {
        (**v).try_into_val(env)
    }
}

impl<'a, T> TryFromVal<Env, &'a mut T> for Val
where
    T: TryIntoVal<Env, Val>,
{
    type Error = T::Error;
    fn try_from_val(env: &Env, v: &&'a mut T) -> Result<Val, T::Error> {
        (**v).try_into_val(env)
    }
}

// Values that fit in the word.
macro_rules! small_value {
    ($ty:ty, $decode:expr) => {
        impl TryFromVal<Env, $ty> for Val {
            type Error = ConversionError;
            fn try_from_val(_env: &Env, v: &$ty) -> Result<Val, ConversionError> {
                Ok(Val::from(*v))
            }
        }
        impl TryFromVal<Env, Val> for $ty {
            type Error = ConversionError;
            fn try_from_val(_env: &Env, v: &Val) -> Result<$ty, ConversionError> {
                let decode: fn(Val) -> Option<$ty> = $decode;
                decode(*v).ok_or(ConversionError)
            }
        }
    };
}

small_value!(u32, |v| if v.tag() == tag::U32 { Some(v.body() as u32) } else { None });
small_value!(i32, |v| if v.tag() == tag::I32 { Some(v.body() as u32 as i32) } else { None });
small_value!(bool, |v| match v.tag() {
    tag::TRUE => Some(true),
    tag::FALSE => Some(false),
    _ => None,
});
small_value!((), |v| if v.is_void() { Some(()) } else { None });

// Values kept as host objects, whose object holds one copyable number.
macro_rules! number_object {
    ($ty:ty, $variant:ident) => {
        impl TryFromVal<Env, $ty> for Val {
            type Error = ConversionError;
            fn try_from_val(env: &Env, v: &$ty) -> Result<Val, ConversionError> {
                Ok(env.host().put(Obj::$variant(*v)))
            }
        }
        impl TryFromVal<Env, Val> for $ty {
            type Error = ConversionError;
            fn try_from_val(env: &Env, v: &Val) -> Result<$ty, ConversionError> {
                env.host().read(*v, |o| match o {
                    Obj::$variant(n) => Some(*n),
                    _ => None,
                })
            }
        }
    };
}

number_object!(u64, U64);
number_object!(i64, I64);
number_object!(u128, U128);
number_object!(i128, I128);

/// `None` is the void value; `Some(x)` is the value of `x`.
impl<T> TryFromVal<Env, Option<T>> for Val
where
    T: TryIntoVal<Env, Val>,
{
    type Error = T::Error;
    fn try_from_val(env: &Env, v: &Option<T>) -> Result<Val, T::Error> {
        match v {
            None => Ok(Val::VOID),
            Some(x) => x.try_into_val(env),
        }
    }
}

impl<T> TryFromVal<Env, Val> for Option<T>
where
    T: TryFromVal<Env, Val>,
{
    type Error = T::Error;
    fn try_from_val(env: &Env, v: &Val) -> Result<Option<T>, T::Error> {
        if v.is_void() {
            Ok(None)
        } else {
            T::try_from_val(env, v).map(Some)
        }
    }
}

/// The result of a contract function: `Ok` is its value, `Err` the `Error`
/// value of the contract's error, which the host takes for a failed call.
impl<T, E> TryFromVal<Env, Result<T, E>> for Val
where
    T: TryIntoVal<Env, Val>,
    ConversionError: From<T::Error>,
    for<'a> &'a E: Into<Error>,
{
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Result<T, E>) -> Result<Val, ConversionError> {
        match v {
            Ok(x) => Ok(x.try_into_val(env)?),
            Err(e) => {
                let error: Error = e.into();
                Ok(error.into())
            }
        }
    }
}

// A tuple is a host vector of its elements in order.
macro_rules! tuple {
    ($n:literal: $($t:ident $i:tt),+) => {
        impl<$($t),+> TryFromVal<Env, ($($t,)+)> for Val
        where
            $($t: TryIntoVal<Env, Val>, ConversionError: From<<$t as TryIntoVal<Env, Val>>::Error>,)+
        {
            type Error = ConversionError;
            fn try_from_val(env: &Env, v: &($($t,)+)) -> Result<Val, ConversionError> {
                let vals: [Val; $n] = [$(v.$i.try_into_val(env)?),+];
                Ok(env.vec_new_from_slice(&vals)?.into())
            }
        }
        impl<$($t),+> TryFromVal<Env, Val> for ($($t,)+)
        where
            $($t: TryFromVal<Env, Val>, ConversionError: From<<$t as TryFromVal<Env, Val>>::Error>,)+
        {
            type Error = ConversionError;
            fn try_from_val(env: &Env, v: &Val) -> Result<Self, ConversionError> {
                let vec = VecObject::try_from(*v)?;
                let mut vals = [Val::VOID; $n];
                env.vec_unpack_to_slice(vec, &mut vals)?;
                Ok(($(<$t as TryFromVal<Env, Val>>::try_from_val(env, &vals[$i])?,)+))
            }
        }
    };
}

tuple!(1: T0 0);
tuple!(2: T0 0, T1 1);
tuple!(3: T0 0, T1 1, T2 2);
tuple!(4: T0 0, T1 1, T2 2, T3 3);
tuple!(5: T0 0, T1 1, T2 2, T3 3, T4 4);
tuple!(6: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5);
tuple!(7: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6);
tuple!(8: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7);
tuple!(9: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7, T8 8);
tuple!(10: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7, T8 8, T9 9);
tuple!(11: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7, T8 8, T9 9, T10 10);
tuple!(12: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7, T8 8, T9 9, T10 10, T11 11);
tuple!(13: T0 0, T1 1, T2 2, T3 3, T4 4, T5 5, T6 6, T7 7, T8 8, T9 9, T10 10, T11 11, T12 12);
