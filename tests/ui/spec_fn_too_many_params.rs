// Ten arguments besides the environment fit; the eleventh is one too many.
// The error sits at the eleventh argument as written, the environment
// counted.
// expect-error 24:9: contract function has too many parameters, max count 10 parameters
// expect-error 42:9: contract function has too many parameters, max count 10 parameters
use tovaran_sdk::{contractspecfn, Env};

pub struct Contract;

#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn ten(env: Env, a0: u32, a1: u32, a2: u32, a3: u32, a4: u32, a5: u32, a6: u32, a7: u32, a8: u32, a9: u32) {}
    pub fn eleven(
        a0: u32,
        a1: u32,
        a2: u32,
        a3: u32,
        a4: u32,
        a5: u32,
        a6: u32,
        a7: u32,
        a8: u32,
        a9: u32,
        a10: u32,
    ) {
    }
}

#[contractspecfn(name = "Contract")]
pub trait WithEnv {
    fn eleven(
        env: Env,
        a0: u32,
        a1: u32,
        a2: u32,
        a3: u32,
        a4: u32,
        a5: u32,
        a6: u32,
        a7: u32,
        a8: u32,
        a9: u32,
        a10: u32,
    );
}
