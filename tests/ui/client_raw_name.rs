// A short raw function name holds `#`, which no small symbol may: the
// symbol's error stands in its place in both client methods (the compiler
// shows the two identical errors once), and the rest of the client is made.
// A long raw name is built at run time instead.
// expect-error 11:8: symbol bad char: encountered 35, supported range [a-zA-Z0-9_]
use tovaran_sdk::{contractclient, Env};

#[contractclient(name = "RawClient")]
pub trait Raw {
    fn r#transfer_from(env: Env, amount: u32);
    fn r#type(env: Env);
}

// The twin of the short one is named without the prefix.
pub fn call(client: &RawClient<'_>) {
    client.transfer_from(&5);
    let _ = client.try_type();
}
