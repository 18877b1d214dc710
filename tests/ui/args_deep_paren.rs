// A parenthesised value is a `paren` expression however deep it nests: the
// error is the value's, at the value.
// expect-error 6:25: Unexpected type `paren`
use tovaran_sdk::contractspecfn;

#[contractspecfn(name = (((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("Contract")))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))]
impl Contract {}

pub struct Contract;
