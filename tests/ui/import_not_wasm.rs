// A file that is no module.
// expect-error 4:1: getting contract spec: reading wasm

tovaran_sdk::contractimport!(file = "../../tests/ui/data/not_wasm.wasm");
