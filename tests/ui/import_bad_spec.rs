// A spec section whose entry does not decode.
// expect-error 4:1: getting contract spec: parsing contract spec

tovaran_sdk::contractimport!(file = "../../tests/ui/data/bad_spec.wasm");
