// What the import writes names nothing through the prelude: it compiles in
// modules without one, where the SDK's path is brought in by hand, and the
// constant keeps the module's bytes.
#![deny(warnings)]

#[no_implicit_prelude]
pub mod kinds {
    use ::tovaran_sdk;
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/kinds.wasm",
        sha256 = "a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c"
    );
}

#[no_implicit_prelude]
pub mod types_only {
    use ::tovaran_sdk;
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/types_only.wasm");

    pub const BLOB: &[u8; 11] = tovaran_sdk::contractfile!(
        file = "../../tests/ui/data/blob.bin",
        sha256 = "61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3"
    );
}

pub fn act(client: &kinds::Client) -> kinds::Point {
    client.act(&kinds::Action::Move(1, -1), &kinds::Pair(7, true), &kinds::Color::Blue)
}

pub fn shape() -> types_only::Shape {
    types_only::Shape::Line(types_only::BLOB.len() as u32, types_only::WASM.len() as u32)
}
