//! Contracts calling each other end to end: a `#[contract]` struct with an
//! inherent and a trait `#[contractimpl]` block, registered in the in-memory
//! host through its generated wrappers and called back through the client
//! type that the macros generate.

// The generated code carries lints of its own shape: imports a given
// method does not use, and exported wrappers that only a WebAssembly host
// calls. The contract takes environments it does not need, and the probe
// trait below has to be named like the methods it stands in for.
#![allow(unused_imports, unused_variables, dead_code, non_snake_case, improper_ctypes_definitions)]

use tovaran_sdk::{
    contract, contractimpl, symbol_short, Address, Bytes, BytesN, Env, Error, InvokeError, String, Symbol, Val, Vec,
};

/// The one way the contract fails: a contract error with code 1.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum CalcError {
    DivByZero = 1,
}

impl From<&CalcError> for Error {
    fn from(e: &CalcError) -> Error {
        Error::from_contract_error(*e as u32)
    }
}

impl TryFrom<InvokeError> for CalcError {
    type Error = InvokeError;
    fn try_from(e: InvokeError) -> Result<CalcError, InvokeError> {
        match e {
            InvokeError::Contract(1) => Ok(CalcError::DivByZero),
            other => Err(other),
        }
    }
}

#[contract]
pub struct Calc;

#[contractimpl]
impl Calc {
    /// No environment argument.
    pub fn add(a: u32, b: u32) -> u32 {
        a + b
    }

    /// The environment by value, then a symbol.
    pub fn greet(env: Env, who: Symbol) -> Vec<Symbol> {
        tovaran_sdk::vec![&env, symbol_short!("hello"), who]
    }

    /// The environment by reference; fails with a contract error.
    pub fn div(env: &Env, a: i64, b: i64) -> Result<i64, CalcError> {
        if b == 0 {
            return Err(CalcError::DivByZero);
        }
        Ok(a / b)
    }

    /// A name longer than a small symbol, and several argument types.
    pub fn describe_all(
        env: Env,
        owner: Address,
        data: Bytes,
        tag: Option<u32>,
        pair: (u32, i128),
        label: String,
        key: BytesN<4>,
    ) -> (u32, u32, i128, u32) {
        let tag = tag.unwrap_or(0);
        let sum: u32 = key.to_array().iter().map(|b| *b as u32).sum();
        (data.len() + label.len(), tag + pair.0, pair.1, sum)
    }

    pub fn boom(env: Env) -> u32 {
        panic!("boom")
    }

    // Not exported: no wrapper, no client method.
    fn internal() -> u32 {
        7
    }
}

pub trait Admin {
    fn version() -> u32;
    fn rename_contract(env: Env, name: Symbol) -> Symbol;
    fn __check_auth(env: Env, payload: BytesN<32>);
}

#[contractimpl]
impl Admin for Calc {
    fn version() -> u32 {
        3
    }

    fn rename_contract(env: Env, name: Symbol) -> Symbol {
        name
    }

    fn __check_auth(env: Env, payload: BytesN<32>) {}
}

/// How the test host reaches the wrappers: by function name.
#[allow(deprecated)]
fn calc_contract(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("add", &[a, b]) => __add::invoke_raw(env.clone(), a, b),
        ("greet", &[a]) => __greet::invoke_raw(env.clone(), a),
        ("div", &[a, b]) => __div::invoke_raw(env.clone(), a, b),
        ("describe_all", &[a, b, c, d, e, f]) => __describe_all::invoke_raw(env.clone(), a, b, c, d, e, f),
        ("boom", &[]) => __boom::invoke_raw(env.clone()),
        ("version", &[]) => __version::invoke_raw(env.clone()),
        ("rename_contract", &[a]) => __rename_contract::invoke_raw(env.clone(), a),
        ("__check_auth", &[a]) => ____check_auth::invoke_raw(env.clone(), a),
        _ => panic!("no function {} taking {} arguments", func, args.len()),
    }
}

fn client(env: &Env) -> CalcClient<'static> {
    let address = env.register(calc_contract);
    CalcClient::new(env, &address)
}

#[test]
fn plain_methods_return_the_results() {
    let env = Env::new();
    let c = client(&env);
    assert_eq!(c.add(&2, &40), 42);
    let who = Symbol::new(&env, "world");
    let greeting = c.greet(&who);
    assert_eq!(greeting, tovaran_sdk::vec![&env, Symbol::new(&env, "hello"), who.clone()]);
    assert_eq!(c.div(&-9, &3), -3);
    assert_eq!(c.version(), 3);
    let long = Symbol::new(&env, "a_symbol_longer_than_nine");
    assert_eq!(c.rename_contract(&long), long);
}

#[test]
fn arguments_of_several_types_arrive() {
    let env = Env::new();
    let c = client(&env);
    let got = c.describe_all(
        &Address::generate(&env),
        &Bytes::from_slice(&env, &[1, 2, 3]),
        &Some(5),
        &(10, -7),
        &String::from_str(&env, "héllo"),
        &BytesN::from_array(&env, &[1, 2, 3, 4]),
    );
    assert_eq!(got, (3 + 6, 15, -7, 10));
    let none = c.describe_all(
        &Address::generate(&env),
        &Bytes::new(&env),
        &None,
        &(0, 0),
        &String::from_str(&env, ""),
        &BytesN::from_array(&env, &[0; 4]),
    );
    assert_eq!(none, (0, 0, 0, 0));
}

#[test]
fn try_methods_return_ok_ok() {
    let env = Env::new();
    let c = client(&env);
    assert_eq!(c.try_add(&1, &2), Ok(Ok(3)));
    assert_eq!(c.try_div(&7, &2), Ok(Ok(3)));
    assert_eq!(c.try_version(), Ok(Ok(3)));
    let s = symbol_short!("abc");
    assert_eq!(c.try_rename_contract(&s), Ok(Ok(s.clone())));
}

#[test]
fn failures_surface_as_the_try_error() {
    let env = Env::new();
    let c = client(&env);
    // The contract's own error, typed by the function's `Result`.
    assert_eq!(c.try_div(&1, &0), Err(Ok(CalcError::DivByZero)));
    // A contract that panics has aborted; without an error type of its own
    // the function's error is the SDK's `Error`, which takes every failure.
    assert_eq!(c.try_boom(), Err(Ok(Error::from(InvokeError::Abort))));
    // The plain method has no error to return: it panics.
    let plain = std::panic::catch_unwind(std::panic::AssertUnwindSafe(|| c.div(&1, &0)));
    assert!(plain.is_err());
}

#[test]
fn long_names_are_called_by_their_run_time_symbol() {
    let env = Env::new();
    let c = client(&env);
    // `describe_all` and `rename_contract` are longer than a small symbol:
    // the dispatcher only answers to their full names.
    let got = c.try_describe_all(
        &Address::generate(&env),
        &Bytes::new(&env),
        &Some(1),
        &(1, 1),
        &String::from_str(&env, "x"),
        &BytesN::from_array(&env, &[0; 4]),
    );
    assert_eq!(got, Ok(Ok((1, 2, 1, 0))));
}

#[test]
fn clients_of_other_contracts_can_be_used_inside_a_call() {
    // A second contract that calls the first from inside its own call.
    fn proxy(env: &Env, func: &str, args: &[Val]) -> Val {
        use tovaran_sdk::{IntoVal, TryFromVal};
        match (func, args) {
            ("relay", &[calc, a, b]) => {
                let calc = Address::try_from_val(env, &calc).unwrap();
                let a = u32::try_from_val(env, &a).unwrap();
                let b = u32::try_from_val(env, &b).unwrap();
                CalcClient::new(env, &calc).add(&a, &b).into_val(env)
            }
            _ => panic!("no function {}", func),
        }
    }
    let env = Env::new();
    let calc = env.register(calc_contract);
    let relay = env.register(proxy);
    let args = tovaran_sdk::vec![&env, tovaran_sdk::IntoVal::<Env, Val>::into_val(&calc, &env), 20u32.into(), 22u32.into()];
    let got: u32 = env.invoke_contract(&relay, &Symbol::new(&env, "relay"), args);
    assert_eq!(got, 42);
}

// Present only when the client has no method of that name: an inherent
// method would be chosen over these and would not take zero arguments.
trait NoClientMethod {
    fn __check_auth(&self) -> &'static str {
        "no client method"
    }
    fn try___check_auth(&self) -> &'static str {
        "no client method"
    }
    fn internal(&self) -> &'static str {
        "no client method"
    }
}
impl NoClientMethod for CalcClient<'_> {}

#[test]
fn functions_with_two_underscores_and_private_ones_get_no_client_method() {
    let env = Env::new();
    let c = client(&env);
    assert_eq!(c.__check_auth(), "no client method");
    assert_eq!(c.try___check_auth(), "no client method");
    assert_eq!(c.internal(), "no client method");
    // The wrapper of `__check_auth` is still there, under `__` + its name.
    #[allow(deprecated)]
    let v = ____check_auth::invoke_raw(env.clone(), tovaran_sdk::IntoVal::<Env, Val>::into_val(&BytesN::from_array(&env, &[0u8; 32]), &env));
    assert!(v.is_void());
}

#[test]
fn the_client_holds_its_environment_and_address() {
    let env = Env::new();
    let address = Address::generate(&env);
    let c = CalcClient::new(&env, &address);
    assert_eq!(c.address, address);
    let _: &Env = &c.env;
}

#[test]
fn every_function_has_its_spec_static() {
    let statics: &[(&str, &[u8])] = &[
        ("add", &Calc::spec_xdr_add()),
        ("greet", &Calc::spec_xdr_greet()),
        ("div", &Calc::spec_xdr_div()),
        ("describe_all", &Calc::spec_xdr_describe_all()),
        ("boom", &Calc::spec_xdr_boom()),
        ("version", &Calc::spec_xdr_version()),
        ("rename_contract", &Calc::spec_xdr_rename_contract()),
        ("__check_auth", &Calc::spec_xdr___check_auth()),
    ];
    for (name, bytes) in statics {
        // kind FunctionV0, an empty or present doc, then the name.
        assert_eq!(&bytes[..4], &[0, 0, 0, 0], "{}", name);
        let doc_len = u32::from_be_bytes(bytes[4..8].try_into().unwrap()) as usize;
        let at = 8 + (doc_len + 3) / 4 * 4;
        let name_len = u32::from_be_bytes(bytes[at..at + 4].try_into().unwrap()) as usize;
        assert_eq!(&bytes[at + 4..at + 4 + name_len], name.as_bytes());
    }
    assert_eq!(__SPEC_XDR_FN_ADD, Calc::spec_xdr_add());
}

pub mod counting {
    pub trait Counter {
        fn count(env: tovaran_sdk::Env) -> u32;
    }
}

#[contract]
pub struct Tally;

// Not exported, and named like the trait's method: a call through the type
// alone would pick this one.
impl Tally {
    fn count(env: Env) -> u32 {
        99
    }
}

#[contractimpl]
impl crate::counting::Counter for Tally {
    fn count(env: Env) -> u32 {
        5
    }
}

#[test]
fn a_trait_method_is_called_through_its_trait() {
    #[allow(deprecated)]
    fn tally_contract(env: &Env, func: &str, args: &[Val]) -> Val {
        match (func, args) {
            ("count", &[]) => __count::invoke_raw(env.clone()),
            _ => panic!("no function {}", func),
        }
    }
    let env = Env::new();
    let address = env.register(tally_contract);
    assert_eq!(TallyClient::new(&env, &address).count(), 5);
}
