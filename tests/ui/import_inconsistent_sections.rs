// Sections that disagree with one another before the spec section are
// "reading wasm", though the spec section itself is sound: functions whose
// code section is missing (a data section follows where it should be), and
// a data count section that declares one segment where the data section
// holds none.
// expect-error 9:5: getting contract spec: reading wasm
// expect-error 13:5: getting contract spec: reading wasm
mod functions_without_code {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/functions_without_code.wasm");
}

mod data_count_mismatch {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/data_count_mismatch.wasm");
}
