// A client name must make an identifier; rustc shows the failure's message,
// "`1x` is not a valid identifier", as help under the error.
// expect-error 6:1: proc macro panicked: `1x` is not a valid identifier
use tovaran_sdk::contractclient;

#[contractclient(name = "1x")]
pub trait Named {
    fn f();
}
