//! `Env`: a handle to an in-memory host. Cheap to clone; clones share the
//! host. The handle is one integer so that exported `extern "C"` wrappers can
//! take it by value; it indexes a per-thread table of hosts, and the last
//! handle dropped frees its host.

use core::fmt;
use core::marker::PhantomData;
use std::cell::RefCell;
use std::panic::{self, AssertUnwindSafe};
use std::rc::Rc;

use crate::host::{ContractFn, Host, Obj, DUPLICATE, MISSING, WRONG_SIZE, WRONG_TYPE};
use crate::symbol;
use crate::val::Val;
use crate::{Address, Error, InvokeError, MapObject, Symbol, TryFromVal, Vec, VecObject};

struct Slot {
    handles: usize,
    host: Rc<Host>,
}

thread_local! {
    static HOSTS: RefCell<std::vec::Vec<Option<Slot>>> = const { RefCell::new(std::vec::Vec::new()) };
}

#[repr(transparent)]
pub struct Env {
    slot: u32,
    // Hosts belong to the thread that made them.
    _not_send: PhantomData<*const ()>,
}

impl Env {
    pub fn new() -> Env {
        let slot = HOSTS.with(|hosts| {
            let mut hosts = hosts.borrow_mut();
            let fresh = Some(Slot { handles: 1, host: Rc::new(Host::default()) });
            match hosts.iter().position(Option::is_none) {
                Some(i) => {
                    hosts[i] = fresh;
                    i
                }
                None => {
                    hosts.push(fresh);
                    hosts.len() - 1
                }
            }
        });
        Env { slot: slot as u32, _not_send: PhantomData }
    }

    pub(crate) fn host(&self) -> Rc<Host> {
        HOSTS.with(|hosts| match hosts.borrow().get(self.slot as usize) {
            Some(Some(s)) => s.host.clone(),
            // A live handle keeps its slot filled.
            _ => unreachable!("Env handle without a host"),
        })
    }

    pub(crate) fn same_host(&self, other: &Env) -> bool {
        self.slot == other.slot
    }

    /// Makes `contract` answer calls to `address` in this host, in place of
    /// whatever answered there before.
    pub fn register_contract(&self, address: &Address, contract: ContractFn) {
        self.host().register(address.id(), contract);
    }

    /// Registers `contract` at a new address and returns the address.
    pub fn register(&self, contract: ContractFn) -> Address {
        let address = Address::generate(self);
        self.register_contract(&address, contract);
        address
    }

    /// Calls `func` of the contract at `address` and converts its result.
    /// Panics when the call fails or its result is not a `T`.
    pub fn invoke_contract<T>(&self, address: &Address, func: &Symbol, args: Vec<Val>) -> T
    where
        T: TryFromVal<Env, Val>,
    {
        match self.call(address, func, &args) {
            Ok(v) => match T::try_from_val(self, &v) {
                Ok(t) => t,
                Err(_) => panic!("result of contract function `{}` has an unexpected type", func.text()),
            },
            Err(e) => panic!("contract function `{}` failed: {:?}", func.text(), e),
        }
    }

    /// Calls `func` of the contract at `address`. `Ok` holds the result's
    /// conversion; `Err` the failure, as an `E` when `E` takes it, else as
    /// the `InvokeError` itself.
    #[allow(clippy::type_complexity)]
    pub fn try_invoke_contract<T, E>(
        &self,
        address: &Address,
        func: &Symbol,
        args: Vec<Val>,
    ) -> Result<Result<T, <T as TryFromVal<Env, Val>>::Error>, Result<E, InvokeError>>
    where
        T: TryFromVal<Env, Val>,
        E: TryFrom<InvokeError>,
        E::Error: Into<InvokeError>,
    {
        match self.call(address, func, &args) {
            Ok(v) => Ok(T::try_from_val(self, &v)),
            Err(e) => Err(E::try_from(e).map_err(Into::into)),
        }
    }

    fn call(&self, address: &Address, func: &Symbol, args: &Vec<Val>) -> Result<Val, InvokeError> {
        if !args.env().same_host(self) {
            return Err(InvokeError::Abort);
        }
        let contract = self.host().contract(address.id()).ok_or(InvokeError::Abort)?;
        let name = func.text();
        let args = args.to_vals();
        let env = self.clone();
        // A contract that panics has aborted; its caller goes on.
        let result = panic::catch_unwind(AssertUnwindSafe(|| contract(&env, &name, &args)))
            .map_err(|_| InvokeError::Abort)?;
        match Error::try_from(result) {
            Ok(error) => Err(error.into()),
            Err(_) => Ok(result),
        }
    }
}

impl Default for Env {
    fn default() -> Env {
        Env::new()
    }
}

impl Clone for Env {
    fn clone(&self) -> Env {
        HOSTS.with(|hosts| {
            if let Some(Some(s)) = hosts.borrow_mut().get_mut(self.slot as usize) {
                s.handles += 1;
            }
        });
        Env { slot: self.slot, _not_send: PhantomData }
    }
}

impl Drop for Env {
    fn drop(&mut self) {
        // The thread's table may already be gone when a handle outlives it
        // in another thread-local; the host went with it then.
        let _ = HOSTS.try_with(|hosts| {
            let freed = {
                let mut hosts = hosts.borrow_mut();
                let entry = match hosts.get_mut(self.slot as usize) {
                    Some(entry) => entry,
                    None => return,
                };
                match entry {
                    Some(s) if s.handles > 1 => {
                        s.handles -= 1;
                        None
                    }
                    _ => entry.take(),
                }
            };
            // Dropped outside the borrow of the table.
            drop(freed);
        });
    }
}

impl fmt::Debug for Env {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Env({})", self.slot)
    }
}

/// The host operations that generated conversions use. Each fails with an
/// `Error` value, never by panicking.
pub trait EnvBase {
    /// A host vector of `vals` in order.
    fn vec_new_from_slice(&self, vals: &[Val]) -> Result<VecObject, Error>;

    /// Fills `vals` with the vector's elements; the lengths must be equal.
    fn vec_unpack_to_slice(&self, vec: VecObject, vals: &mut [Val]) -> Result<(), Error>;

    /// A host map holding `vals[i]` under the symbol `keys[i]`. Keys must be
    /// distinct and the slices of equal length.
    fn map_new_from_slices(&self, keys: &[&str], vals: &[Val]) -> Result<MapObject, Error>;

    /// Fills `vals[i]` with the map's value under the symbol `keys[i]`. The
    /// map's keys must be exactly the symbols of `keys`, no more, no fewer.
    fn map_unpack_to_slice(&self, map: MapObject, keys: &[&str], vals: &mut [Val]) -> Result<(), Error>;

    /// The position of the symbol `sym` among `strs`.
    fn symbol_index_in_strs(&self, sym: Val, strs: &[&str]) -> Result<u32, Error>;
}

impl EnvBase for Env {
    fn vec_new_from_slice(&self, vals: &[Val]) -> Result<VecObject, Error> {
        Ok(VecObject(self.host().put(Obj::Vec(vals.to_vec()))))
    }

    fn vec_unpack_to_slice(&self, vec: VecObject, vals: &mut [Val]) -> Result<(), Error> {
        self.host().try_read(vec.0, |o| match o {
            Obj::Vec(items) => Some(if items.len() == vals.len() {
                vals.copy_from_slice(items);
                Ok(())
            } else {
                Err(WRONG_SIZE)
            }),
            _ => None,
        })?
    }

    fn map_new_from_slices(&self, keys: &[&str], vals: &[Val]) -> Result<MapObject, Error> {
        if keys.len() != vals.len() {
            return Err(WRONG_SIZE);
        }
        let mut entries: std::vec::Vec<(Val, Val)> =
            keys.iter().zip(vals).map(|(k, v)| (Symbol::from_text(k).to_symbol_val(), *v)).collect();
        let host = self.host();
        host.sort_entries(&mut entries)?;
        Ok(MapObject(host.put(Obj::Map(entries))))
    }

    fn map_unpack_to_slice(&self, map: MapObject, keys: &[&str], vals: &mut [Val]) -> Result<(), Error> {
        if keys.len() != vals.len() {
            return Err(WRONG_SIZE);
        }
        let host = self.host();
        let entries = host.try_read(map.0, |o| match o {
            Obj::Map(entries) => Some(entries.clone()),
            _ => None,
        })?;
        if entries.len() != keys.len() {
            return Err(WRONG_SIZE);
        }
        // With as many names as entries, every entry is claimed exactly once
        // only if no name repeats; `taken` catches a repeated name.
        let mut taken = std::vec::Vec::new();
        taken.resize(entries.len(), false);
        for (key, slot) in keys.iter().zip(vals.iter_mut()) {
            let sym = Symbol::from_text(key).to_symbol_val();
            let i = host.search(&entries, sym).map_err(|_| MISSING)?;
            if taken[i] {
                return Err(DUPLICATE);
            }
            taken[i] = true;
            *slot = entries[i].1;
        }
        Ok(())
    }

    fn symbol_index_in_strs(&self, sym: Val, strs: &[&str]) -> Result<u32, Error> {
        let text = symbol::text_of(sym).ok_or(WRONG_TYPE)?;
        strs.iter().position(|s| *s == text).map(|i| i as u32).ok_or(MISSING)
    }
}

