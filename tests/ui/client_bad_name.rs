// A client name must make an identifier: the expansion fails.
// expect-error 5:1: proc macro panicked: `1x` is not a valid identifier
use tovaran_sdk::contractclient;

#[contractclient(name = "1x")]
pub trait Named {
    fn f();
}
