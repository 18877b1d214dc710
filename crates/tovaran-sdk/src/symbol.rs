//! `Symbol`: a name value. Names of at most 9 characters of [a-zA-Z0-9_]
//! are small symbols held in the value itself; others live in the host.

use crate::val::{tag, Val};
use crate::Env;

#[derive(Copy, Clone, PartialEq, Eq, Debug)]
pub struct Symbol(Val);

const fn small_code(b: u8) -> Option<u64> {
    match b {
        b'_' => Some(1),
        b'0'..=b'9' => Some(2 + (b - b'0') as u64),
        b'A'..=b'Z' => Some(12 + (b - b'A') as u64),
        b'a'..=b'z' => Some(38 + (b - b'a') as u64),
        _ => None,
    }
}

const fn try_small(s: &str) -> Option<u64> {
    let bytes = s.as_bytes();
    if bytes.len() > 9 {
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

impl Symbol {
    /// A small symbol built at compile time. The macros check the text;
    /// this function trusts it.
    pub const fn short(s: &'static str) -> Symbol {
        let packed = match try_small(s) {
            Some(p) => p,
            None => 0,
        };
        Symbol(Val::from_tag(tag::SYMBOL_SMALL, packed))
    }

    /// A symbol of any text: small when it fits, otherwise held by the host.
    pub fn new(env: &Env, s: &str) -> Symbol {
        if let Some(packed) = try_small(s) {
            return Symbol(Val::from_tag(tag::SYMBOL_SMALL, packed));
        }
        let mut store = env.store.borrow_mut();
        store.strings.push(s.to_string());
        Symbol(Val::from_tag(tag::SYMBOL_OBJECT, (store.strings.len() - 1) as u64))
    }

    pub fn to_symbol_val(&self) -> Val {
        self.0
    }

    /// The symbol's text, for tests.
    pub fn to_text(&self, env: &Env) -> String {
        let v = self.0;
        if v.tag() == tag::SYMBOL_OBJECT {
            return env.store.borrow().strings[v.body() as usize].clone();
        }
        let mut packed = v.body();
        let mut out = Vec::new();
        while packed != 0 {
            let code = (packed & 63) as u8;
            out.push(match code {
                1 => b'_',
                2..=11 => b'0' + (code - 2),
                12..=37 => b'A' + (code - 12),
                _ => b'a' + (code - 38),
            });
            packed >>= 6;
        }
        out.reverse();
        String::from_utf8(out).unwrap()
    }
}
