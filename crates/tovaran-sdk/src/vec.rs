//! `Vec<T>`: a vector of host values read as `T`, and the `vec!` macro.

use core::cmp::Ordering;
use core::fmt;
use core::marker::PhantomData;

use crate::host::Obj;
use crate::val::Val;
use crate::convert::to_val;
use crate::{ConversionError, Env, EnvBase, TryFromVal, TryIntoVal};

/// A vector of values of one host. Its elements are kept as `Val`s and read
/// as `T` on access; a vector decoded from a `Val` has had every element
/// checked to read as `T`, so access does not fail.
pub struct Vec<T> {
    env: Env,
    items: std::vec::Vec<Val>,
    _elem: PhantomData<fn() -> T>,
}

impl<T> Vec<T> {
    pub fn new(env: &Env) -> Vec<T> {
        Vec { env: env.clone(), items: std::vec::Vec::new(), _elem: PhantomData }
    }

    pub fn env(&self) -> &Env {
        &self.env
    }

    pub fn len(&self) -> u32 {
        self.items.len() as u32
    }

    pub fn is_empty(&self) -> bool {
        self.items.is_empty()
    }

    /// Iterates the elements as `Result`s of their conversion to `T`.
    pub fn try_iter(&self) -> VecTryIter<'_, T> {
        VecTryIter { env: &self.env, items: self.items.iter(), _elem: PhantomData }
    }

    pub(crate) fn to_vals(&self) -> std::vec::Vec<Val> {
        self.items.clone()
    }
}

impl<T> Vec<T> {
    /// The vector of `items`. Panics if an item cannot become a value of
    /// `env`'s host, as `IntoVal` does (a vector or map of another `Env`).
    pub fn from_array<const N: usize>(env: &Env, items: [T; N]) -> Vec<T>
    where
        T: TryIntoVal<Env, Val>,
    {
        let mut v = Vec::new(env);
        v.items.reserve(N);
        for item in items.iter() {
            v.items.push(to_val(env, item));
        }
        v
    }

    /// Appends `x`. Panics under the same condition as `from_array`.
    pub fn push_back(&mut self, x: T)
    where
        T: TryIntoVal<Env, Val>,
    {
        let v = to_val(&self.env, &x);
        self.items.push(v);
    }

    /// The element at `i`, or `None` past the end.
    pub fn get(&self, i: u32) -> Option<T>
    where
        T: TryFromVal<Env, Val>,
    {
        let v = self.items.get(i as usize)?;
        T::try_from_val(&self.env, v).ok()
    }

    pub fn iter(&self) -> impl Iterator<Item = T> + '_
    where
        T: TryFromVal<Env, Val>,
    {
        self.try_iter().filter_map(Result::ok)
    }
}

impl<T> Clone for Vec<T> {
    fn clone(&self) -> Vec<T> {
        Vec { env: self.env.clone(), items: self.items.clone(), _elem: PhantomData }
    }
}

impl<T> PartialEq for Vec<T> {
    fn eq(&self, other: &Vec<T>) -> bool {
        self.cmp(other) == Ordering::Equal
    }
}

impl<T> Eq for Vec<T> {}

impl<T> PartialOrd for Vec<T> {
    fn partial_cmp(&self, other: &Vec<T>) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

/// Content order, element by element, as the host orders vectors.
impl<T> Ord for Vec<T> {
    fn cmp(&self, other: &Vec<T>) -> Ordering {
        let host = self.env.host();
        for (a, b) in self.items.iter().zip(other.items.iter()) {
            let o = host.compare(*a, *b);
            if o != Ordering::Equal {
                return o;
            }
        }
        self.items.len().cmp(&other.items.len())
    }
}

impl<T> fmt::Debug for Vec<T>
where
    T: TryFromVal<Env, Val> + fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.iter()).finish()
    }
}

/// The iterator of `Vec::try_iter`.
pub struct VecTryIter<'a, T> {
    env: &'a Env,
    items: core::slice::Iter<'a, Val>,
    _elem: PhantomData<fn() -> T>,
}

impl<'a, T> Iterator for VecTryIter<'a, T>
where
    T: TryFromVal<Env, Val>,
{
    type Item = Result<T, ConversionError>;

    fn next(&mut self) -> Option<Result<T, ConversionError>> {
        let v = self.items.next()?;
        Some(T::try_from_val(self.env, v).map_err(|_| ConversionError))
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        self.items.size_hint()
    }
}

impl<'a, T> ExactSizeIterator for VecTryIter<'a, T> where T: TryFromVal<Env, Val> {}

impl<T> TryFromVal<Env, Val> for Vec<T>
where
    T: TryFromVal<Env, Val>,
{
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Val) -> Result<Vec<T>, ConversionError> {
        let items = env.host().read(*v, |o| match o {
            Obj::Vec(items) => Some(items.clone()),
            _ => None,
        })?;
        for item in &items {
            T::try_from_val(env, item).map_err(|_| ConversionError)?;
        }
        Ok(Vec { env: env.clone(), items, _elem: PhantomData })
    }
}

impl<T> TryFromVal<Env, Vec<T>> for Val {
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Vec<T>) -> Result<Val, ConversionError> {
        // Handles mean nothing in another host.
        if !v.env.same_host(env) {
            return Err(ConversionError);
        }
        Ok(env.vec_new_from_slice(&v.items)?.into())
    }
}

/// `vec![&env, a, b, ...]`: an SDK `Vec` of the given elements.
#[macro_export]
macro_rules! vec {
    ($env:expr $(,)?) => {
        $crate::Vec::new($env)
    };
    ($env:expr, $($x:expr),+ $(,)?) => {
        $crate::Vec::from_array($env, [$($x),+])
    };
}
