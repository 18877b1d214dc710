//! `Symbol`: a name value. Names of at most 9 characters of [a-zA-Z0-9_]
//! are small symbols packed into the value itself; any other name is kept in
//! a per-thread table of long symbols.
//!
//! Long symbols live in one table for the thread rather than in each host so
//! that a `Symbol` needs no `Env` to be compared, ordered or printed, and can
//! stay a plain constant. The table interns: one text, one value.

use core::cmp::Ordering;
use core::fmt;
use std::cell::RefCell;
use std::collections::HashMap;
use std::rc::Rc;

use crate::val::{tag, Val};
use crate::{ConversionError, Env, TryFromVal};

pub(crate) const SMALL_MAX_LEN: usize = 9;

const fn small_code(b: u8) -> Option<u64> {
    match b {
        b'_' => Some(1),
        b'0'..=b'9' => Some(2 + (b - b'0') as u64),
        b'A'..=b'Z' => Some(12 + (b - b'A') as u64),
        b'a'..=b'z' => Some(38 + (b - b'a') as u64),
        _ => None,
    }
}

const fn small_char(code: u8) -> u8 {
    match code {
        1 => b'_',
        2..=11 => b'0' + (code - 2),
        12..=37 => b'A' + (code - 12),
        _ => b'a' + (code - 38),
    }
}

const fn try_small(s: &str) -> Option<u64> {
    let bytes = s.as_bytes();
    if bytes.len() > SMALL_MAX_LEN {
        return None;
    }
    let mut packed = 0u64;
    let mut i = 0;
    while i < bytes.len() {
        match small_code(bytes[i]) {
            Some(code) => packed = (packed << 6) | code,
            None => return None,
        }
        i += 1;
    }
    Some(packed)
}

#[derive(Default)]
struct LongSymbols {
    texts: std::vec::Vec<Rc<str>>,
    index: HashMap<Rc<str>, u32>,
}

thread_local! {
    static LONG_SYMBOLS: RefCell<LongSymbols> = RefCell::new(LongSymbols::default());
}

fn intern(s: &str) -> u32 {
    LONG_SYMBOLS.with(|table| {
        let mut table = table.borrow_mut();
        if let Some(&i) = table.index.get(s) {
            return i;
        }
        let text: Rc<str> = Rc::from(s);
        let i = table.texts.len() as u32;
        table.texts.push(text.clone());
        table.index.insert(text, i);
        i
    })
}

/// The text of a symbol value, or `None` when the value is no symbol.
pub(crate) fn text_of(v: Val) -> Option<std::string::String> {
    match v.tag() {
        tag::SYMBOL_SMALL => {
            let mut packed = v.body();
            let mut out = std::vec::Vec::new();
            while packed != 0 {
                out.push(small_char((packed & 63) as u8));
                packed >>= 6;
            }
            out.reverse();
            // Every code decodes to an ASCII byte.
            std::string::String::from_utf8(out).ok()
        }
        tag::SYMBOL_LONG => LONG_SYMBOLS.with(|table| {
            table.borrow().texts.get(v.body() as usize).map(|t| t.to_string())
        }),
        _ => None,
    }
}

pub(crate) fn is_symbol(v: Val) -> bool {
    match v.tag() {
        tag::SYMBOL_SMALL => true,
        tag::SYMBOL_LONG => LONG_SYMBOLS.with(|t| (v.body() as usize) < t.borrow().texts.len()),
        _ => false,
    }
}

/// Symbols order by their text, byte by byte.
pub(crate) fn compare_symbols(a: Val, b: Val) -> Ordering {
    if a == b {
        return Ordering::Equal;
    }
    text_of(a).cmp(&text_of(b))
}

#[derive(Copy, Clone, PartialEq, Eq)]
pub struct Symbol(Val);

impl Symbol {
    /// A small symbol built at compile time. The macros check the text
    /// before they write a call; a text that does not fit stops const
    /// evaluation instead of becoming some other symbol.
    pub const fn short(s: &'static str) -> Symbol {
        match try_small(s) {
            Some(packed) => Symbol(Val::from_tag(tag::SYMBOL_SMALL, packed)),
            None => panic!("Symbol::short takes at most 9 characters of [a-zA-Z0-9_]"),
        }
    }

    /// A symbol of any text: small when it fits, otherwise a long symbol.
    pub fn new(_env: &Env, s: &str) -> Symbol {
        Symbol::from_text(s)
    }

    pub(crate) fn from_text(s: &str) -> Symbol {
        match try_small(s) {
            Some(packed) => Symbol(Val::from_tag(tag::SYMBOL_SMALL, packed)),
            None => Symbol(Val::from_tag(tag::SYMBOL_LONG, intern(s) as u64)),
        }
    }

    pub fn to_symbol_val(&self) -> Val {
        self.0
    }

    pub fn to_val(&self) -> Val {
        self.0
    }

    /// The symbol's text. The environment is not needed to read it (see
    /// the module comment); it is taken so that callers need not know that.
    pub fn to_text(&self, _env: &Env) -> std::string::String {
        self.text()
    }

    pub(crate) fn text(&self) -> std::string::String {
        text_of(self.0).unwrap_or_default()
    }
}

impl fmt::Debug for Symbol {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Symbol({})", self.text())
    }
}

impl PartialOrd for Symbol {
    fn partial_cmp(&self, other: &Symbol) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl Ord for Symbol {
    fn cmp(&self, other: &Symbol) -> Ordering {
        compare_symbols(self.0, other.0)
    }
}

impl TryFromVal<Env, Val> for Symbol {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &Val) -> Result<Symbol, ConversionError> {
        if is_symbol(*v) {
            Ok(Symbol(*v))
        } else {
            Err(ConversionError)
        }
    }
}

impl TryFromVal<Env, Symbol> for Val {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &Symbol) -> Result<Val, ConversionError> {
        Ok(v.0)
    }
}

impl<'a> TryFromVal<Env, &'a str> for Symbol {
    type Error = ConversionError;
    fn try_from_val(_env: &Env, v: &&'a str) -> Result<Symbol, ConversionError> {
        Ok(Symbol::from_text(v))
    }
}
