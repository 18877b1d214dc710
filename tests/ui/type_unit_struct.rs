// A unit struct has no value form: one error at the attribute.
// expect-error 5:1: unit structs are not supported as contract types
use tovaran_sdk::contracttype;

#[contracttype]
pub struct Marker;
