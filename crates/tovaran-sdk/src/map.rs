//! `Map<K, V>`: a map of host values, sorted by key in the host's content
//! order.

use core::cmp::Ordering;
use core::fmt;
use core::marker::PhantomData;

use crate::host::Obj;
use crate::val::Val;
use crate::convert::to_val;
use crate::{ConversionError, Env, MapObject, TryFromVal, TryIntoVal, Vec};

/// A map of one host's values. As with `Vec`, a map decoded from a `Val` has
/// had every key and value checked to read as `K` and `V`.
pub struct Map<K, V> {
    env: Env,
    entries: std::vec::Vec<(Val, Val)>,
    _kv: PhantomData<fn() -> (K, V)>,
}

impl<K, V> Map<K, V> {
    pub fn new(env: &Env) -> Map<K, V> {
        Map { env: env.clone(), entries: std::vec::Vec::new(), _kv: PhantomData }
    }

    pub fn env(&self) -> &Env {
        &self.env
    }

    pub fn len(&self) -> u32 {
        self.entries.len() as u32
    }

    pub fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }
}

impl<K, V> Map<K, V>
where
    K: TryIntoVal<Env, Val>,
{
    fn position(&self, k: &K) -> Result<usize, usize> {
        let key = to_val(&self.env, k);
        self.env.host().search(&self.entries, key)
    }

    pub fn contains_key(&self, k: &K) -> bool {
        self.position(k).is_ok()
    }

    /// Removes the entry of `k`; tells whether there was one.
    pub fn remove(&mut self, k: &K) -> bool {
        match self.position(k) {
            Ok(i) => {
                self.entries.remove(i);
                true
            }
            Err(_) => false,
        }
    }
}

impl<K, V> Map<K, V>
where
    K: TryIntoVal<Env, Val>,
    V: TryIntoVal<Env, Val>,
{
    /// Puts `v` under `k`, replacing an earlier value. Panics if either
    /// cannot become a value of this map's host, as `IntoVal` does.
    pub fn set(&mut self, k: K, v: V) {
        let key = to_val(&self.env, &k);
        let val = to_val(&self.env, &v);
        match self.env.host().search(&self.entries, key) {
            Ok(i) => self.entries[i].1 = val,
            Err(i) => self.entries.insert(i, (key, val)),
        }
    }
}

impl<K, V> Map<K, V>
where
    K: TryIntoVal<Env, Val>,
    V: TryFromVal<Env, Val>,
{
    pub fn get(&self, k: &K) -> Option<V> {
        let i = self.position(k).ok()?;
        V::try_from_val(&self.env, &self.entries[i].1).ok()
    }
}

impl<K, V> Map<K, V>
where
    K: TryFromVal<Env, Val>,
    V: TryFromVal<Env, Val>,
{
    /// The entries in key order.
    pub fn iter(&self) -> impl Iterator<Item = (K, V)> + '_ {
        self.entries.iter().filter_map(move |(k, v)| {
            let k = K::try_from_val(&self.env, k).ok()?;
            let v = V::try_from_val(&self.env, v).ok()?;
            Some((k, v))
        })
    }

    pub fn keys(&self) -> Vec<K>
    where
        K: TryIntoVal<Env, Val>,
    {
        let mut keys: Vec<K> = Vec::new(&self.env);
        for (k, _) in self.iter() {
            keys.push_back(k);
        }
        keys
    }
}

impl<K, V> Clone for Map<K, V> {
    fn clone(&self) -> Map<K, V> {
        Map { env: self.env.clone(), entries: self.entries.clone(), _kv: PhantomData }
    }
}

impl<K, V> PartialEq for Map<K, V> {
    fn eq(&self, other: &Map<K, V>) -> bool {
        self.cmp(other) == Ordering::Equal
    }
}

impl<K, V> Eq for Map<K, V> {}

impl<K, V> PartialOrd for Map<K, V> {
    fn partial_cmp(&self, other: &Map<K, V>) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

/// Content order: entry by entry, key before value.
impl<K, V> Ord for Map<K, V> {
    fn cmp(&self, other: &Map<K, V>) -> Ordering {
        let host = self.env.host();
        for ((ak, av), (bk, bv)) in self.entries.iter().zip(other.entries.iter()) {
            let o = host.compare(*ak, *bk).then_with(|| host.compare(*av, *bv));
            if o != Ordering::Equal {
                return o;
            }
        }
        self.entries.len().cmp(&other.entries.len())
    }
}

impl<K, V> fmt::Debug for Map<K, V>
where
    K: TryFromVal<Env, Val> + fmt::Debug,
    V: TryFromVal<Env, Val> + fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

impl<K, V> TryFromVal<Env, Val> for Map<K, V>
where
    K: TryFromVal<Env, Val>,
    V: TryFromVal<Env, Val>,
{
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Val) -> Result<Map<K, V>, ConversionError> {
        let entries = env.host().read(*v, |o| match o {
            Obj::Map(entries) => Some(entries.clone()),
            _ => None,
        })?;
        for (k, v) in &entries {
            K::try_from_val(env, k).map_err(|_| ConversionError)?;
            V::try_from_val(env, v).map_err(|_| ConversionError)?;
        }
        Ok(Map { env: env.clone(), entries, _kv: PhantomData })
    }
}

impl<K, V> TryFromVal<Env, Map<K, V>> for Val {
    type Error = ConversionError;
    fn try_from_val(env: &Env, v: &Map<K, V>) -> Result<Val, ConversionError> {
        if !v.env.same_host(env) {
            return Err(ConversionError);
        }
        Ok(MapObject(env.host().put(Obj::Map(v.entries.clone()))).into())
    }
}
