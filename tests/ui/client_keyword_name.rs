// A keyword is no identifier: a client named by one makes the expansion fail
// like any other name that is none, while a raw identifier names the client.
// expect-error 12:1: proc macro panicked: `type` is not a valid identifier
// expect-error 17:1: proc macro panicked: `self` is not a valid identifier
// expect-error 22:1: proc macro panicked: `Self` is not a valid identifier
// expect-error 27:1: proc macro panicked: `crate` is not a valid identifier
// expect-error 32:1: proc macro panicked: `super` is not a valid identifier
// expect-error 37:1: proc macro panicked: `_` is not a valid identifier
// expect-error 42:1: proc macro panicked: `r#self` is not a valid identifier
use tovaran_sdk::contractclient;

#[contractclient(name = "type")]
pub trait A {
    fn f();
}

#[contractclient(name = "self")]
pub trait B {
    fn f();
}

#[contractclient(name = "Self")]
pub trait C {
    fn f();
}

#[contractclient(name = "crate")]
pub trait D {
    fn f();
}

#[contractclient(name = "super")]
pub trait E {
    fn f();
}

#[contractclient(name = "_")]
pub trait F {
    fn f();
}

#[contractclient(name = "r#self")]
pub trait G {
    fn f();
}

#[contractclient(name = "r#match")]
pub trait H {
    fn f();
}

pub fn make(env: &tovaran_sdk::Env, address: &tovaran_sdk::Address) -> r#match<'static> {
    r#match::new(env, address)
}
