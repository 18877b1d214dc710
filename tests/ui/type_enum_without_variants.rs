// An enum without variants is no union, but it is an error enum.
// expect-error 6:10: enum Nothing must have variants
use tovaran_sdk::{contracterror, contracttype};

#[contracttype]
pub enum Nothing {}

#[contracterror]
#[derive(Copy, Clone)]
#[allow(unreachable_code)]
pub enum NoError {}
