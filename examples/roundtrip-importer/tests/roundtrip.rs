//! Calls the imported client against the host build of the same contract,
//! registered in the stand-in host, passing and returning every type.

use roundtrip_importer::imported::{self, Client};
use tovaran_sdk::{symbol_short, Address, Bytes, BytesN, Env, String, Symbol, Val};

// Routes a call to the host build's exported wrappers.
#[allow(deprecated)]
fn dispatch(env: &Env, name: &str, args: &[Val]) -> Val {
    use roundtrip_contract as c;
    let e = env.clone();
    match name {
        "add" => c::__add::invoke_raw(e, args[0], args[1]),
        "checked_sub" => c::__checked_sub::invoke_raw(e, args[0], args[1]),
        "hello" => c::__hello::invoke_raw(e, args[0]),
        "reverse_shapes" => c::__reverse_shapes::invoke_raw(e, args[0]),
        "paint" => c::__paint::invoke_raw(e, args[0], args[1]),
        "stamp" => c::__stamp::invoke_raw(e, args[0], args[1]),
        "echo_all" => c::__echo_all::invoke_raw(e, args[0], args[1], args[2], args[3], args[4]),
        "a_function_with_a_long_name" => c::__a_function_with_a_long_name::invoke_raw(e),
        "describe" => c::__describe::invoke_raw(e, args[0]),
        "mirror" => c::__mirror::invoke_raw(e, args[0]),
        other => panic!("no function {}", other),
    }
}

fn setup() -> (Env, Client<'static>) {
    let env = Env::default();
    let address = env.register(dispatch);
    let client = Client::new(&env, &address);
    (env, client)
}

#[test]
fn numbers_and_errors() {
    let (_env, client) = setup();
    assert_eq!(client.add(&2, &3), 5);
    assert_eq!(client.checked_sub(&9, &4), 5);
    assert_eq!(client.try_checked_sub(&1, &4), Err(Ok(imported::Fault::Negative)));
    assert_eq!(client.try_checked_sub(&0, &-2_000_000), Err(Ok(imported::Fault::TooBig)));
    assert_eq!(client.a_function_with_a_long_name(), 7);
}

#[test]
fn every_type_shape_crosses() {
    let (env, client) = setup();
    let hello = client.hello(&symbol_short!("you"));
    assert_eq!(hello.len(), 2);
    assert_eq!(hello.get(1), Some(symbol_short!("you")));

    let p = imported::Point { x: 1, y: 2 };
    let q = imported::Point { x: 3, y: 4 };
    let pair = imported::Pair(5, symbol_short!("five"));
    let shapes = tovaran_sdk::vec![
        &env,
        imported::Shape::Empty,
        imported::Shape::Dot(p.clone()),
        imported::Shape::Line(p.clone(), q.clone()),
        imported::Shape::Tagged(pair.clone(), imported::Color::Blue),
    ];
    let back = client.reverse_shapes(&shapes);
    assert_eq!(back.len(), 4);
    assert_eq!(back.get(0), Some(imported::Shape::Tagged(pair, imported::Color::Blue)));
    assert_eq!(back.get(3), Some(imported::Shape::Empty));

    let names = tovaran_sdk::vec![&env, symbol_short!("a"), symbol_short!("b")];
    let painted = client.paint(&names, &imported::Color::Green);
    assert_eq!(painted.get(&symbol_short!("b")), Some(imported::Color::Green));

    assert_eq!(client.describe(&p), imported::Pair(3, symbol_short!("sum")));
    assert_eq!(client.mirror(&p), imported::Point { x: 2, y: 1 });

    // A type of a named library comes back as that library's type.
    let by = Address::generate(&env);
    let stamp: roundtrip_contract::Stamp = client.stamp(&42, &by);
    assert_eq!(stamp, roundtrip_contract::Stamp { at: 42, by });

    let s = String::from_str(&env, "text");
    let b = Bytes::from_slice(&env, &[1, 2, 3]);
    let h = BytesN::from_array(&env, &[7u8; 32]);
    let all = client.echo_all(&s, &b, &h, &Some(9), &(4, true));
    assert_eq!(all, (s, b, h, Some(9), (4, true)));
}

#[test]
fn the_embedded_module_is_the_file() {
    assert_eq!(imported::WASM, &std::fs::read(concat!(env!("CARGO_MANIFEST_DIR"), "/contract.wasm")).unwrap()[..]);
    let _: Symbol = symbol_short!("ok");
}
