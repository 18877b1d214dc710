// A struct whose field names mix numbers and words gets named fields, and a
// number is no field name: the expansion fails.
// expect-error 5:1: proc macro panicked: `0` is not a valid identifier

tovaran_sdk::contractimport!(file = "../../tests/ui/data/bad_name.wasm");
