// A type that has no value conversion, as argument or as result, is
// reported at the type, for the wrapper and for the client alike, the
// well-formedness of the `try_` client method's result type, which is built
// around the type, included.
// expect-error 23:28: the trait bound `f64: TryFromVal<Env, Val>` is not satisfied
// expect-error 19:30: the trait bound `Val: TryFromVal<Env, usize>` is not satisfied
// expect-error 23:28: the trait bound `f64: TryFromVal<Env, Val>` is not satisfied
// expect-error 23:28: the trait bound `f64: TryFromVal<Env, Val>` is not satisfied
// expect-error 19:30: the trait bound `usize: TryFromValForContractFn<Env, Val>` is not satisfied
// expect-error 23:28: the trait bound `Val: TryFromVal<Env, f64>` is not satisfied
// (rustc reports identical errors at one place once.)
use tovaran_sdk::{contract, contractimpl, Env};

#[contract]
pub struct Con;

#[contractimpl]
impl Con {
    pub fn take(env: Env, x: usize) -> u32 {
        let _ = (env, x);
        1
    }
    pub fn give(x: u32) -> f64 {
        let _ = x;
        1.0
    }
}
