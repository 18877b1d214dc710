// Every kind of entry comes back as source that compiles: an error enum, a
// tuple struct, a union of a unit and a tuple case, an integer enum and a
// named-field struct (data/kinds.wasm lists them out of kind order, between
// the functions), and client methods for a function with a result of an
// imported error, one without arguments or result, and one whose name is
// too long for a small symbol.
mod kinds {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/kinds.wasm",
        sha256 = "a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c"
    );
}

use kinds::{Action, Client, Color, Fail, Pair, Point};

pub fn act(client: &Client) -> Point {
    client.act(&Action::Move(1, -1), &Pair(7, true), &Color::Blue)
}

pub fn try_act(client: &Client) -> bool {
    matches!(client.try_act(&Action::Stop, &Pair(0, false), &Color::Red), Err(Ok(Fail::Denied)))
}

pub fn others(client: &Client) -> u64 {
    client.ping();
    client.describe_all(&5u64)
}

pub const CODES: [u32; 4] = [Fail::Denied as u32, Fail::Broke as u32, Color::Red as u32, Color::Blue as u32];

pub fn point(p: &Point) -> (i64, Option<u32>) {
    (p.x, p.o)
}

pub struct Local;
impl kinds::Contract for Local {
    fn act(_env: tovaran_sdk::Env, _a: Action, _p: Pair, _c: Color) -> Result<Point, Fail> {
        Err(Fail::Broke)
    }
    fn ping(_env: tovaran_sdk::Env) {}
    fn describe_all(_env: tovaran_sdk::Env, n: u64) -> u64 {
        n
    }
}
