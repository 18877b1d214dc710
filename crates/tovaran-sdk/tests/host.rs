//! The in-memory host on its own: value conversions, the vector and map
//! operations the generated code relies on, symbols, content order, errors
//! and cross-contract calls without any generated code.

use std::fmt::Debug;

use tovaran_sdk::xdr::{ScErrorCode, ScErrorType};
use tovaran_sdk::{
    Address, Bytes, BytesN, ConversionError, Duration, Env, EnvBase, Error, InvokeError, IntoVal, Map, MapObject,
    String, Symbol, Timepoint, TryFromVal, Val, Vec, VecObject, I256, U256,
};

fn round_trip<T>(env: &Env, x: T)
where
    T: IntoVal<Env, Val> + TryFromVal<Env, Val, Error = ConversionError> + PartialEq + Debug,
{
    let v: Val = x.into_val(env);
    assert_eq!(T::try_from_val(env, &v).as_ref(), Ok(&x), "through {:?}", v);
}

fn read<T: TryFromVal<Env, Val, Error = ConversionError>>(env: &Env, v: Val) -> Result<T, ConversionError> {
    T::try_from_val(env, &v)
}

#[test]
fn every_value_type_round_trips() {
    let env = Env::new();
    for x in [0u32, u32::MAX] {
        round_trip(&env, x);
    }
    for x in [i32::MIN, -1, i32::MAX] {
        round_trip(&env, x);
    }
    round_trip(&env, u64::MAX);
    round_trip(&env, i64::MIN);
    round_trip(&env, u128::MAX);
    round_trip(&env, i128::MIN);
    round_trip(&env, true);
    round_trip(&env, false);
    round_trip(&env, ());
    round_trip(&env, Symbol::short(""));
    round_trip(&env, Symbol::short("abcdefghi"));
    round_trip(&env, Symbol::new(&env, "abcdefghij"));
    round_trip(&env, Address::generate(&env));
    round_trip(&env, String::from_str(&env, "héllo"));
    round_trip(&env, Bytes::from_slice(&env, &[0, 255, 7]));
    round_trip(&env, BytesN::<4>::from_array(&env, &[1, 2, 3, 4]));
    round_trip(&env, BytesN::<0>::from_array(&env, &[]));
    round_trip(&env, Timepoint::from_unix(&env, u64::MAX));
    round_trip(&env, Duration::from_seconds(&env, 90));
    round_trip(&env, U256::from_parts(&env, u128::MAX, 1));
    round_trip(&env, I256::from_i128(&env, -5));
    round_trip(&env, Error::from_contract_error(u32::MAX));
    for ty in ScErrorType::ALL {
        round_trip(&env, Error::from_type_and_code(ty, ScErrorCode::UnexpectedSize));
    }
    round_trip(&env, Some(7u64));
    round_trip(&env, None::<u64>);
    round_trip(&env, (5u32, Symbol::short("x")));
    // The widest tuple: too wide for the standard `PartialEq`.
    type Thirteen = (u32, i32, u64, i64, u128, i128, bool, (), u32, u32, u32, u32, u32);
    let wide: Val = (1u32, -2i32, 3u64, 4i64, 5u128, 6i128, true, (), 9u32, 10u32, 11u32, 12u32, 13u32).into_val(&env);
    assert_eq!(read::<Vec<Val>>(&env, wide).unwrap().len(), 13);
    let back: Thirteen = read(&env, wide).unwrap();
    assert_eq!((back.1, back.5, back.6, back.12), (-2, 6, true, 13));
    round_trip(&env, tovaran_sdk::vec![&env, tovaran_sdk::vec![&env, 1u32], Vec::new(&env)]);
    let mut m: Map<Symbol, Vec<String>> = Map::new(&env);
    m.set(Symbol::short("k"), tovaran_sdk::vec![&env, String::from_str(&env, "v")]);
    round_trip(&env, m);
}

#[test]
fn values_do_not_read_as_other_types() {
    let env = Env::new();
    let mixed: Val = tovaran_sdk::vec![&env, Val::from(1u32), Symbol::short("x").to_val()].into_val(&env);
    let three_bytes: Val = Bytes::from_slice(&env, &[1, 2, 3]).into_val(&env);
    let pair: Val = (1u32, 2u32).into_val(&env);
    let text: Val = String::from_str(&env, "1").into_val(&env);
    let minus_one: Val = (-1i64).into_val(&env);

    assert_eq!(read::<i32>(&env, 1u32.into()), Err(ConversionError));
    assert_eq!(read::<u32>(&env, Val::VOID), Err(ConversionError));
    assert_eq!(read::<bool>(&env, 0u32.into()), Err(ConversionError));
    assert_eq!(read::<u64>(&env, minus_one), Err(ConversionError));
    assert_eq!(read::<u128>(&env, 1u32.into()), Err(ConversionError));
    assert_eq!(read::<Vec<u32>>(&env, mixed), Err(ConversionError));
    assert!(read::<Vec<Val>>(&env, mixed).is_ok());
    assert_eq!(read::<BytesN<4>>(&env, three_bytes), Err(ConversionError));
    assert_eq!(read::<BytesN<2>>(&env, three_bytes), Err(ConversionError));
    assert_eq!(read::<Bytes>(&env, text), Err(ConversionError));
    assert_eq!(read::<(u32, u32, u32)>(&env, pair), Err(ConversionError));
    assert_eq!(read::<(u32,)>(&env, pair), Err(ConversionError));
    assert_eq!(read::<Option<u32>>(&env, text), Err(ConversionError));
    assert_eq!(read::<Symbol>(&env, text), Err(ConversionError));
    assert_eq!(read::<Error>(&env, 3u32.into()), Err(ConversionError));
    assert!(VecObject::try_from(text).is_err());
    assert!(MapObject::try_from(&pair).is_err());
}

#[test]
fn vectors_unpack_only_into_a_slice_of_their_length() {
    let env = Env::new();
    let vec = env.vec_new_from_slice(&[1u32.into(), 2u32.into()]).unwrap();
    for len in [0usize, 1, 3] {
        let mut slots = std::vec![Val::VOID; len];
        let e = env.vec_unpack_to_slice(vec, &mut slots).unwrap_err();
        assert!(e.is_type(ScErrorType::Object), "{} slots: {:?}", len, e);
    }
    let mut slots = [Val::VOID; 2];
    env.vec_unpack_to_slice(vec, &mut slots).unwrap();
    assert_eq!(slots, [Val::from(1u32), Val::from(2u32)]);
    // A handle survives the trip through `Val`.
    assert_eq!(VecObject::try_from(Val::from(vec)), Ok(vec));
}

#[test]
fn maps_unpack_by_name_and_only_with_exactly_those_names() {
    let env = Env::new();
    let (one, two): (Val, Val) = (1u32.into(), 2u32.into());
    let map = env.map_new_from_slices(&["b", "a_long_field_name"], &[one, two]).unwrap();

    // Slots follow the order of the names asked for, not the map's order.
    let mut slots = [Val::VOID; 2];
    env.map_unpack_to_slice(map, &["a_long_field_name", "b"], &mut slots).unwrap();
    assert_eq!(slots, [two, one]);

    let refused: [(&str, &[&str], usize); 5] = [
        ("a name the map lacks", &["a_long_field_name", "c"], 2),
        ("fewer names than entries", &["b"], 1),
        ("more names than entries", &["a_long_field_name", "b", "c"], 3),
        ("a name asked twice", &["b", "b"], 2),
        ("fewer slots than names", &["a_long_field_name", "b"], 1),
    ];
    for (what, names, slots) in refused {
        let mut slots = std::vec![Val::VOID; slots];
        assert!(env.map_unpack_to_slice(map, names, &mut slots).is_err(), "{}", what);
    }

    assert!(env.map_new_from_slices(&["a", "a"], &[one, two]).is_err(), "duplicate key");
    assert!(env.map_new_from_slices(&["a", "b"], &[one]).is_err(), "length mismatch");
    let empty = env.map_new_from_slices(&[], &[]).unwrap();
    env.map_unpack_to_slice(empty, &[], &mut []).unwrap();
}

#[test]
fn symbol_index_in_strs_finds_the_position() {
    let env = Env::new();
    let names = ["Zero", "One", "a_case_name_over_nine"];
    for (i, name) in names.iter().enumerate() {
        let sym = Symbol::new(&env, name).to_symbol_val();
        assert_eq!(env.symbol_index_in_strs(sym, &names), Ok(i as u32));
    }
    let missing = env.symbol_index_in_strs(Symbol::short("Two").to_val(), &names).unwrap_err();
    assert!(missing.is_type(ScErrorType::Value));
    assert!(env.symbol_index_in_strs(1u32.into(), &names).is_err(), "no symbol");
    // The error converts for `?` in generated decoders.
    let _: ConversionError = missing.into();
}

#[test]
fn symbols_compare_and_order_by_text() {
    let env = Env::new();
    const SHORT: Symbol = Symbol::short("Ab_9");
    assert_eq!(SHORT, Symbol::new(&env, "Ab_9"));
    assert_eq!(SHORT.to_text(&env), "Ab_9");
    assert_eq!(Symbol::new(&env, "not-small!"), Symbol::new(&Env::new(), "not-small!"));
    assert_eq!(Symbol::new(&env, "a_long_symbol").to_text(&env), "a_long_symbol");

    // Byte order of the text, small and long symbols mixed: upper case
    // before `_` before lower case, a prefix before its extensions.
    let mut syms: std::vec::Vec<Symbol> =
        ["b", "_", "abcdefghij", "A", "abc", "a"].iter().map(|s| Symbol::new(&env, s)).collect();
    syms.sort();
    let texts: std::vec::Vec<std::string::String> = syms.iter().map(|s| s.to_text(&env)).collect();
    assert_eq!(texts, ["A", "_", "a", "abc", "abcdefghij", "b"]);
}

#[test]
#[should_panic]
fn short_symbol_refuses_text_it_cannot_pack() {
    // At run time this is a panic; in a `const` it stops compilation.
    let _ = Symbol::short("a-b");
}

#[test]
fn sdk_collections_compare_by_content() {
    let env = Env::new();
    let text = |s: &str| String::from_str(&env, s);
    // Separately built vectors hold different handles to equal objects.
    assert_eq!(tovaran_sdk::vec![&env, text("x"), text("y")], tovaran_sdk::vec![&env, text("x"), text("y")]);
    assert_ne!(tovaran_sdk::vec![&env, text("x")], tovaran_sdk::vec![&env, text("y")]);

    let v = |xs: &[i64]| {
        let mut v = Vec::new(&env);
        for x in xs {
            v.push_back(*x);
        }
        v
    };
    assert!(v(&[-1]) < v(&[0]), "numbers order numerically, not by handle");
    assert!(v(&[1]) < v(&[1, 0]), "a prefix orders first");
    assert!(v(&[2]) > v(&[1, 5]));

    let mut a: Map<String, u32> = Map::new(&env);
    a.set(text("k1"), 1);
    a.set(text("k2"), 2);
    let mut b: Map<String, u32> = Map::new(&env);
    b.set(text("k2"), 2);
    b.set(text("k1"), 0);
    assert_ne!(a, b);
    b.set(text("k1"), 1);
    assert_eq!(a, b, "insertion order does not matter, set replaces");
    assert_eq!(b.len(), 2);
    assert!(b.remove(&text("k2")));
    assert!(!b.remove(&text("k2")));
    assert_eq!(b.get(&text("k1")), Some(1));
    assert_eq!(b.get(&text("k2")), None);
}

#[test]
fn vec_macro_forms_and_iteration() {
    let env = Env::new();
    let empty: Vec<u32> = tovaran_sdk::vec![&env];
    let empty_comma: Vec<u32> = tovaran_sdk::vec![&env,];
    assert!(empty.is_empty() && empty_comma.is_empty());
    let v: Vec<u32> = tovaran_sdk::vec![&env, 1, 2, 3,];
    assert_eq!(v.iter().collect::<std::vec::Vec<_>>(), [1, 2, 3]);
    assert_eq!((v.get(2), v.get(3)), (Some(3), None));

    let as_vals: Vec<Val> = read(&env, v.into_val(&env)).unwrap();
    let mut it = as_vals.try_iter();
    assert_eq!(it.len(), 3);
    assert_eq!(it.next(), Some(Ok(Val::from(1u32))));
    assert_eq!(it.len(), 2);
}

#[test]
fn clones_share_a_host_and_other_hosts_are_refused() {
    let env = Env::new();
    let v: Val = String::from_str(&env, "kept").into_val(&env);
    let clone = env.clone();
    drop(env);
    assert_eq!(read::<String>(&clone, v), Ok(String::from_str(&clone, "kept")), "a clone keeps the host");

    let other = Env::new();
    let vec: Vec<u32> = tovaran_sdk::vec![&clone, 1];
    assert_eq!(<Val as TryFromVal<Env, Vec<u32>>>::try_from_val(&other, &vec), Err(ConversionError));
    let map: Map<u32, u32> = Map::new(&clone);
    assert_eq!(<Val as TryFromVal<Env, Map<u32, u32>>>::try_from_val(&other, &map), Err(ConversionError));
}

#[test]
fn large_integers_keep_their_value() {
    let env = Env::new();
    let cases: [(i128, u128, Option<i128>); 4] =
        [(0, 5, Some(5)), (-1, u128::MAX, Some(-1)), (0, u128::MAX, None), (-1, 0, None)];
    for (hi, lo, want) in cases {
        assert_eq!(I256::from_parts(&env, hi, lo).to_i128(), want, "{} {}", hi, lo);
    }
    assert_eq!(I256::from_i128(&env, i128::MIN).to_i128(), Some(i128::MIN));
    assert_eq!(I256::from_i32(&env, -3).to_parts(), (-1, (-3i128) as u128));
    assert!(I256::from_i128(&env, -1) < I256::from_i128(&env, 0));
    assert_eq!(U256::from_u128(&env, 9).to_u128(), Some(9));
    assert_eq!(U256::from_parts(&env, 1, 0).to_u128(), None);
    assert!(U256::from_parts(&env, 1, 0) > U256::from_u128(&env, u128::MAX));
}

#[derive(Debug, Clone, Copy, PartialEq)]
struct Code(u32);

impl From<&Code> for Error {
    fn from(c: &Code) -> Error {
        Error::from_contract_error(c.0)
    }
}

#[test]
fn results_become_their_value_or_their_error() {
    let env = Env::new();
    let ok: Val = Ok::<u32, Code>(5).into_val(&env);
    assert_eq!(read::<u32>(&env, ok), Ok(5));
    let err: Val = Err::<u32, Code>(Code(9)).into_val(&env);
    assert_eq!(read::<Error>(&env, err), Ok(Error::from_contract_error(9)));
    let unit: Val = Ok::<(), Code>(()).into_val(&env);
    assert!(unit.is_void());
}

#[test]
fn error_and_invoke_error_convert_both_ways() {
    let host_error = Error::from_type_and_code(ScErrorType::Storage, ScErrorCode::MissingValue);
    assert_eq!(InvokeError::from(Error::from_contract_error(4)), InvokeError::Contract(4));
    assert_eq!(InvokeError::from(host_error), InvokeError::Abort);
    assert_eq!(Error::from(InvokeError::Contract(4)), Error::from_contract_error(4));
    assert!(!Error::from(InvokeError::Abort).is_type(ScErrorType::Contract));
    assert_eq!(host_error.get_code(), ScErrorCode::MissingValue as u32);
    assert_eq!(host_error.get_type(), ScErrorType::Storage);
}

// Contracts written straight against the host.
fn echo(env: &Env, func: &str, args: &[Val]) -> Val {
    match func {
        "echo" => args[0],
        "fail" => Error::from_contract_error(read::<u32>(env, args[0]).unwrap()).into(),
        "host_fail" => Error::from_type_and_code(ScErrorType::Value, ScErrorCode::InvalidInput).into(),
        "a_name_longer_than_nine" => Symbol::new(env, func).to_val(),
        _ => panic!("unknown function"),
    }
}

fn second(_env: &Env, _func: &str, _args: &[Val]) -> Val {
    2u32.into()
}

type Outcome<T, E> = Result<Result<T, ConversionError>, Result<E, InvokeError>>;

#[test]
fn calls_dispatch_by_address_and_name() {
    let env = Env::new();
    let address = env.register(echo);
    let call = |func: &str, args: Vec<Val>| -> Outcome<Val, Error> {
        env.try_invoke_contract(&address, &Symbol::new(&env, func), args)
    };
    assert_eq!(call("echo", tovaran_sdk::vec![&env, Val::from(3u32)]), Ok(Ok(Val::from(3u32))));
    assert_eq!(call("fail", tovaran_sdk::vec![&env, Val::from(3u32)]), Err(Ok(Error::from_contract_error(3))));
    let long = call("a_name_longer_than_nine", tovaran_sdk::vec![&env]).unwrap().unwrap();
    assert_eq!(read::<Symbol>(&env, long).unwrap().to_text(&env), "a_name_longer_than_nine");

    // A host error returned by the contract is no contract error: abort.
    let host: Outcome<Val, InvokeError> = env.try_invoke_contract(&address, &Symbol::short("host_fail"), Vec::new(&env));
    assert_eq!(host, Err(Ok(InvokeError::Abort)));
    // A panic is an abort too.
    let panicked: Outcome<Val, InvokeError> = env.try_invoke_contract(&address, &Symbol::short("nope"), Vec::new(&env));
    assert_eq!(panicked, Err(Ok(InvokeError::Abort)));
    // Arguments of another host never reach the contract.
    let foreign: Outcome<Val, InvokeError> =
        env.try_invoke_contract(&address, &Symbol::short("echo"), tovaran_sdk::vec![&Env::new(), Val::from(1u32)]);
    assert_eq!(foreign, Err(Ok(InvokeError::Abort)));

    // Registering again at the same address replaces the contract.
    env.register_contract(&address, second);
    assert_eq!(env.invoke_contract::<u32>(&address, &Symbol::short("echo"), tovaran_sdk::vec![&env]), 2);
    // Another host has no contracts.
    let elsewhere: Outcome<u32, InvokeError> = Env::new().try_invoke_contract(&address, &Symbol::short("echo"), Vec::new(&Env::new()));
    assert_eq!(elsewhere, Err(Ok(InvokeError::Abort)));
}

#[test]
#[should_panic(expected = "failed")]
fn invoke_contract_panics_on_a_failed_call() {
    let env = Env::new();
    let address = env.register(echo);
    let _: u32 = env.invoke_contract(&address, &Symbol::short("fail"), tovaran_sdk::vec![&env, Val::from(1u32)]);
}
