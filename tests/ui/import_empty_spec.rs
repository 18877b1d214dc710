// A module whose spec section is empty (data/empty_spec.wasm: the
// module header and one empty custom section "contractspecv0") gives the
// constant, the client and an empty trait, and no error. No `sha256` is
// given, yet the generated `contractfile` call carries the module's digest,
// or it would fail when expanded.
mod empty {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/empty_spec.wasm");
}

pub const LEN: usize = empty::WASM.len();
const _: () = assert!(LEN == 25);

pub struct Local;
impl empty::Contract for Local {}

pub fn client<'a>(env: &'a tovaran_sdk::Env, id: &'a tovaran_sdk::Address) -> empty::Client<'a> {
    empty::Client::new(env, id)
}
