//! A documented crate builds under `missing_docs` with imported contracts in
//! it: the constant, the trait and its functions, the client, the types and
//! their fields and cases carry a line of documentation each.
#![deny(missing_docs)]
#![deny(warnings)]

/// A contract with every kind of entry.
pub mod kinds {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/kinds.wasm",
        sha256 = "a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c"
    );
}

/// A contract of types only, some of them documented in its spec.
pub mod types_only {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/types_only.wasm");
}

/// A file embedded on its own.
pub const BLOB: &[u8] = tovaran_sdk::contractfile!(
    file = "../../tests/ui/data/blob.bin",
    sha256 = "61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3"
);
