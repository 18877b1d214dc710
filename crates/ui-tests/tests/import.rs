//! A contract imported from a small hand-made module (tests/ui/data/point.wasm,
//! whose spec section holds the struct `Point { x: u32, y: u32 }` and the
//! function `swap(p: Point) -> Point`): the generated constant holds the
//! module's bytes, and the generated client calls a contract answering
//! `swap` through the stand-in host, with the imported struct going both ways.

use tovaran_sdk::{Env, TryFromVal, Val};

mod point {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/point.wasm",
        sha256 = "5a281cfd5fac2d7c1d382b2663b7eac6e8ffd698ad1876da434f28461a15dd1a"
    );
}

// Without a digest nothing is checked; the generated constant still holds
// the module.
mod unchecked {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/point.wasm");
}

fn swapper(env: &Env, func: &str, args: &[Val]) -> Val {
    assert_eq!(func, "swap");
    assert_eq!(args.len(), 1);
    let p = point::Point::try_from_val(env, &args[0]).expect("a Point");
    Val::try_from_val(env, &point::Point { x: p.y, y: p.x }).expect("a Val")
}

#[test]
fn the_constant_holds_the_module() {
    let file: &[u8] = include_bytes!("../../../tests/ui/data/point.wasm");
    assert_eq!(point::WASM, file);
    assert_eq!(unchecked::WASM, file);
}

#[test]
fn the_generated_client_calls_the_contract() {
    let env = Env::new();
    let address = env.register(swapper);
    let client = point::Client::new(&env, &address);
    assert_eq!(client.swap(&point::Point { x: 1, y: 2 }), point::Point { x: 2, y: 1 });
    let tried = client.try_swap(&point::Point { x: 7, y: 0 });
    assert!(matches!(tried, Ok(Ok(point::Point { x: 0, y: 7 }))));
}

// The trait takes the environment first, then the spec's arguments.
#[allow(dead_code)]
struct Local;
impl point::Contract for Local {
    fn swap(_env: Env, p: point::Point) -> point::Point {
        p
    }
}
