// A module without the spec section.
// expect-error 4:1: getting contract spec: contract spec not found

tovaran_sdk::contractimport!(file = "../../tests/ui/data/no_spec.wasm");
