// A module whose spec holds only types (data/types_only.wasm lists
// the error enum `Oops { Bad = 3 }`, the union `Shape { Dot, Line(u32, u32) }`
// and the documented struct `Point { x: u32, y: i64 }`, in that order) gives
// an empty trait under the client attribute, then every type, each usable
// as the source it stands for.
mod types {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/types_only.wasm",
        sha256 = "ae033eb1fa583d142d41f2ff66b71424892ef686fdce1fd2f69e6a2e41393172"
    );
}

use types::{Oops, Point, Shape};

pub struct Local;
impl types::Contract for Local {}

pub fn shapes() -> [Shape; 2] {
    [Shape::Dot, Shape::Line(1, 2)]
}

pub fn point() -> Point {
    Point { x: 1, y: -2 }
}

pub const BAD: u32 = Oops::Bad as u32;
const _: () = assert!(BAD == 3);

pub fn copied(o: Oops) -> (Oops, Oops) {
    (o, o)
}
