// A module that cannot be read is one error at the call.
// expect-error 4:1: No such file or directory (os error 2)

tovaran_sdk::contractimport!(file = "../../tests/ui/data/missing.wasm");
