// A raw function name keeps `r#` inside the generated names, which then are
// no identifiers: the expansion fails.
// expect-error 7:1: proc macro panicked: `__SPEC_XDR_FN_R#TYPE` is not a valid identifier
use tovaran_sdk::contractspecfn;

pub struct Contract;
#[contractspecfn(name = "Contract")]
impl Contract {
    pub fn r#type() {}
}
