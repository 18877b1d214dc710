// A contract error is an enum: structs of every form are refused at `struct`.
// expect-error 7:5: structs are unsupported as contract errors
// expect-error 12:5: structs are unsupported as contract errors
use tovaran_sdk::contracterror;

#[contracterror]
pub struct Named {
    code: u32,
}

#[contracterror]
pub struct Tuple(u32);
