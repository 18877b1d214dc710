//! Function spec entries end to end: the bytes that `#[contractspecfn]`
//! embeds for each function, read back through the constant functions and
//! statics it defines on the named type.

// The spec statics are named after their functions, upper-cased.
#![allow(dead_code, non_upper_case_globals)]

use tovaran_sdk::{contractspecfn, Env, Symbol, Vec};

pub struct Contract;

/// Taken only as the first argument after the environment of `__check_auth`.
pub struct Hash<const N: usize>;

#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn hello(env: Env, to: Symbol) -> Vec<Symbol> {
        tovaran_sdk::vec![&env, to]
    }

    pub fn __check_auth(env: Env, payload: Hash<32>) {}

    // Not public: an inherent impl exports only its `pub` methods.
    fn helper(x: &u32) {}
}

#[contractspecfn(name = "Contract", export = false)]
pub trait Api {
    /// Hi.
    fn hi(env: &Env) -> u32;
}

fn words(hex: &str) -> std::vec::Vec<u8> {
    let digits: std::vec::Vec<u8> = hex.bytes().filter(|b| b.is_ascii_hexdigit()).collect();
    digits
        .chunks(2)
        .map(|p| u8::from_str_radix(std::str::from_utf8(p).unwrap(), 16).unwrap())
        .collect()
}

#[test]
fn hello_is_the_52_byte_entry() {
    let expected = words(
        "00000000 00000000 00000005 68656c6c 6f000000 00000001 \
         00000000 00000002 746f0000 00000011 \
         00000001 000003ea 00000011",
    );
    assert_eq!(expected.len(), 52);
    let got: [u8; 52] = Contract::spec_xdr_hello();
    assert_eq!(got.to_vec(), expected);
    assert_eq!(__SPEC_XDR_FN_HELLO.to_vec(), expected);
}

#[test]
fn check_auth_takes_a_hash_as_bytes_n() {
    let expected = words(
        "00000000 00000000 0000000c 5f5f6368 65636b5f 61757468 00000001 \
         00000000 00000007 7061796c 6f616400 000003ee 00000020 \
         00000000",
    );
    assert_eq!(Contract::spec_xdr___check_auth().to_vec(), expected);
    assert_eq!(__SPEC_XDR_FN___CHECK_AUTH.to_vec(), expected);
}

#[test]
fn trait_functions_are_described_also_when_not_exported() {
    // The doc comment is the entry's doc; the environment is left out.
    let expected = words(
        "00000000 00000003 48692e00 00000002 68690000 00000000 \
         00000001 00000004",
    );
    assert_eq!(Contract::spec_xdr_hi().to_vec(), expected);
    assert_eq!(__SPEC_XDR_FN_HI.to_vec(), expected);
}
