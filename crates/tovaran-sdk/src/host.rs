//! The in-memory host behind an `Env`: an append-only store of immutable
//! objects, the content order of values, and the registry of contracts.
//!
//! Objects never change once stored, so a `Val` handle can be copied freely
//! and SDK types that edit (a `Vec`'s `push_back`) work on their own buffer
//! and store a new object when they become a `Val`.

use core::cmp::Ordering;
use std::cell::RefCell;
use std::collections::HashMap;

use crate::error::xdr::{ScErrorCode, ScErrorType};
use crate::symbol;
use crate::val::{tag, Val};
use crate::{ConversionError, Env, Error};

/// A contract as the host sees it: called with the environment, the
/// function's name and its arguments; it returns the function's result,
/// where an `Error` value means the function failed.
pub type ContractFn = fn(&Env, &str, &[Val]) -> Val;

pub(crate) enum Obj {
    U64(u64),
    I64(i64),
    Timepoint(u64),
    Duration(u64),
    U128(u128),
    I128(i128),
    U256(u128, u128),
    I256(i128, u128),
    Bytes(std::vec::Vec<u8>),
    String(std::string::String),
    Vec(std::vec::Vec<Val>),
    /// Entries sorted by key in content order, keys distinct.
    Map(std::vec::Vec<(Val, Val)>),
    Address(u64),
}

impl Obj {
    fn tag(&self) -> u8 {
        match self {
            Obj::U64(_) => tag::U64,
            Obj::I64(_) => tag::I64,
            Obj::Timepoint(_) => tag::TIMEPOINT,
            Obj::Duration(_) => tag::DURATION,
            Obj::U128(_) => tag::U128,
            Obj::I128(_) => tag::I128,
            Obj::U256(..) => tag::U256,
            Obj::I256(..) => tag::I256,
            Obj::Bytes(_) => tag::BYTES,
            Obj::String(_) => tag::STRING,
            Obj::Vec(_) => tag::VEC,
            Obj::Map(_) => tag::MAP,
            Obj::Address(_) => tag::ADDRESS,
        }
    }
}

#[derive(Default)]
pub(crate) struct Host {
    objects: RefCell<std::vec::Vec<Obj>>,
    contracts: RefCell<HashMap<u64, ContractFn>>,
}

pub(crate) const BAD_HANDLE: Error = Error::host(ScErrorType::Object, ScErrorCode::IndexBounds);
pub(crate) const WRONG_TYPE: Error = Error::host(ScErrorType::Value, ScErrorCode::UnexpectedType);
pub(crate) const WRONG_SIZE: Error = Error::host(ScErrorType::Object, ScErrorCode::UnexpectedSize);
pub(crate) const MISSING: Error = Error::host(ScErrorType::Value, ScErrorCode::MissingValue);
pub(crate) const DUPLICATE: Error = Error::host(ScErrorType::Value, ScErrorCode::ExistingValue);

impl Host {
    pub(crate) fn put(&self, obj: Obj) -> Val {
        let mut objects = self.objects.borrow_mut();
        let t = obj.tag();
        objects.push(obj);
        Val::from_tag(t, (objects.len() - 1) as u64)
    }

    /// Reads the object behind `v`; `f` picks what it needs or refuses the
    /// object's kind with `None`.
    pub(crate) fn read<R>(&self, v: Val, f: impl FnOnce(&Obj) -> Option<R>) -> Result<R, ConversionError> {
        self.try_read(v, f).map_err(|_| ConversionError)
    }

    pub(crate) fn try_read<R>(&self, v: Val, f: impl FnOnce(&Obj) -> Option<R>) -> Result<R, Error> {
        if !v.is_object() {
            return Err(WRONG_TYPE);
        }
        let objects = self.objects.borrow();
        let obj = objects.get(v.body() as usize).ok_or(BAD_HANDLE)?;
        // A handle whose tag disagrees with its object comes from another
        // host or was forged.
        if obj.tag() != v.tag() {
            return Err(BAD_HANDLE);
        }
        f(obj).ok_or(WRONG_TYPE)
    }

    /// Content order of two values of this host. Values of different kinds
    /// order by kind; a handle that names no object orders by its word.
    pub(crate) fn compare(&self, a: Val, b: Val) -> Ordering {
        compare_in(&self.objects.borrow(), a, b)
    }

    /// Position of `key` in sorted `entries`, or where it would go.
    pub(crate) fn search(&self, entries: &[(Val, Val)], key: Val) -> Result<usize, usize> {
        let objects = self.objects.borrow();
        entries.binary_search_by(|(k, _)| compare_in(&objects, *k, key))
    }

    /// Sorts `entries` by key and refuses equal keys.
    pub(crate) fn sort_entries(&self, entries: &mut [(Val, Val)]) -> Result<(), Error> {
        let objects = self.objects.borrow();
        entries.sort_by(|(a, _), (b, _)| compare_in(&objects, *a, *b));
        let distinct = entries
            .windows(2)
            .all(|w| compare_in(&objects, w[0].0, w[1].0) != Ordering::Equal);
        if distinct {
            Ok(())
        } else {
            Err(DUPLICATE)
        }
    }

    pub(crate) fn register(&self, address: u64, contract: ContractFn) {
        self.contracts.borrow_mut().insert(address, contract);
    }

    pub(crate) fn contract(&self, address: u64) -> Option<ContractFn> {
        self.contracts.borrow().get(&address).copied()
    }
}

fn kind(v: Val) -> u8 {
    match v.tag() {
        tag::TRUE => tag::FALSE,
        tag::SYMBOL_LONG => tag::SYMBOL_SMALL,
        t => t,
    }
}

fn compare_in(objects: &[Obj], a: Val, b: Val) -> Ordering {
    if a == b {
        return Ordering::Equal;
    }
    let by_kind = kind(a).cmp(&kind(b));
    if by_kind != Ordering::Equal {
        return by_kind;
    }
    match a.tag() {
        tag::FALSE | tag::TRUE => a.tag().cmp(&b.tag()),
        tag::I32 => (a.body() as u32 as i32).cmp(&(b.body() as u32 as i32)),
        tag::SYMBOL_SMALL | tag::SYMBOL_LONG => symbol::compare_symbols(a, b),
        t if t >= tag::FIRST_OBJECT => match (objects.get(a.body() as usize), objects.get(b.body() as usize)) {
            (Some(x), Some(y)) => compare_objects(objects, x, y),
            _ => a.0.cmp(&b.0),
        },
        // Void, u32 and errors order by their bodies.
        _ => a.body().cmp(&b.body()),
    }
}

fn compare_objects(objects: &[Obj], x: &Obj, y: &Obj) -> Ordering {
    match (x, y) {
        (Obj::U64(a), Obj::U64(b)) => a.cmp(b),
        (Obj::I64(a), Obj::I64(b)) => a.cmp(b),
        (Obj::Timepoint(a), Obj::Timepoint(b)) => a.cmp(b),
        (Obj::Duration(a), Obj::Duration(b)) => a.cmp(b),
        (Obj::U128(a), Obj::U128(b)) => a.cmp(b),
        (Obj::I128(a), Obj::I128(b)) => a.cmp(b),
        (Obj::U256(ah, al), Obj::U256(bh, bl)) => (ah, al).cmp(&(bh, bl)),
        (Obj::I256(ah, al), Obj::I256(bh, bl)) => (ah, al).cmp(&(bh, bl)),
        (Obj::Bytes(a), Obj::Bytes(b)) => a.cmp(b),
        (Obj::String(a), Obj::String(b)) => a.cmp(b),
        (Obj::Address(a), Obj::Address(b)) => a.cmp(b),
        (Obj::Vec(a), Obj::Vec(b)) => compare_seq(objects, a.iter().copied(), b.iter().copied()),
        (Obj::Map(a), Obj::Map(b)) => compare_seq(
            objects,
            a.iter().flat_map(|&(k, v)| [k, v]),
            b.iter().flat_map(|&(k, v)| [k, v]),
        ),
        // Same tag means same kind of object.
        _ => x.tag().cmp(&y.tag()),
    }
}

fn compare_seq(objects: &[Obj], mut a: impl Iterator<Item = Val>, mut b: impl Iterator<Item = Val>) -> Ordering {
    loop {
        match (a.next(), b.next()) {
            (None, None) => return Ordering::Equal,
            (None, Some(_)) => return Ordering::Less,
            (Some(_), None) => return Ordering::Greater,
            (Some(x), Some(y)) => {
                let o = compare_in(objects, x, y);
                if o != Ordering::Equal {
                    return o;
                }
            }
        }
    }
}
