// Client arguments must be simple names: the errors of every function are
// reported, in order, in place of the client's methods.
// expect-error 13:26: argument in this form is not supported, use simple named arguments only
// expect-error 16:17: argument in this form is not supported, use simple named arguments only
use tovaran_sdk::{contractclient, Env};

pub struct Pairs;

#[contractclient(name = "PairsClient")]
impl Pairs {
    pub fn ok(env: Env, x: u32) {}

    pub fn sum(env: Env, (a, b): (u32, u32)) -> u32 {
        a + b
    }
    pub fn skip(_: u32) {}
}

// The item and the client type still stand.
pub fn make(env: &tovaran_sdk::Env, address: &tovaran_sdk::Address) -> PairsClient<'static> {
    Pairs::skip(0);
    PairsClient::new(env, address)
}
