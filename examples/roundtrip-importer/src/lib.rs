//! The module that scripts/wasm-roundtrip built for wasm32, imported back:
//! its types, the trait `Contract` of its functions and the `Client`.

pub mod imported {
    tovaran_sdk::contractimport!(file = "contract.wasm");
}
