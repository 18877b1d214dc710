// A receiver in a trait impl has no `Val` to come from: the block comes back
// without the client and spec attributes, followed by the first failing
// method's errors only.
// expect-error 17:12: self argument not supported
use tovaran_sdk::{contract, contractimpl, Env};

#[contract]
pub struct Counter;

pub trait Count {
    fn get(&self) -> u32;
    fn reset(&mut self, env: Env);
}

#[contractimpl]
impl Count for Counter {
    fn get(&self) -> u32 {
        0
    }
    fn reset(&mut self, env: Env) {}
}

// The block was re-emitted: its methods are there.
pub fn read(c: &Counter) -> u32 {
    c.get()
}
