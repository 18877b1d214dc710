// The module is read as a module reader reads it up to the spec section: a
// code section short of its bodies, a body running past its section, a type
// section without its count and a count of six LEB128 bytes are each
// "reading wasm", though the spec section after them is sound. A module
// whose sections before the spec are sound imports.
// expect-error 11:5: getting contract spec: reading wasm
// expect-error 15:5: getting contract spec: reading wasm
// expect-error 19:5: getting contract spec: reading wasm
// expect-error 23:5: getting contract spec: reading wasm
mod no_bodies {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/code_without_bodies.wasm");
}

mod long_body {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/body_past_section.wasm");
}

mod empty_types {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/type_section_empty.wasm");
}

mod long_count {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/type_count_six_bytes.wasm");
}

mod sound {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/code_and_spec.wasm",
        sha256 = "af6defc2fbf96cdf484d896635cbab1fde4b3769577e901c3f73036dd48ef682"
    );
}

pub fn swap(client: &sound::Client, p: &sound::Point) -> sound::Point {
    client.swap(p)
}
