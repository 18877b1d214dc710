// An argument type nested deeper than the encoder's depth budget allows
// (124 levels of tuples; 123 fit) makes the expansion fail.
// expect-error 7:1: proc macro panicked: the spec entry of contract function `deep` cannot be encoded: DepthLimitExceeded
use tovaran_sdk::contractspecfn;

pub struct Contract;
#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn deep(x: ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((u32,),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),)) {}
}
