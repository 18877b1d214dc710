// Some but not all variants with a discriminant: the error covers the item.
// expect-error 7:1: enums are supported as contract types only when all variants have an explicit integer literal, or when all variants are unit or single field
// expect-error 13:1: enums are supported as contract errors only when all variants have an explicit integer literal
use tovaran_sdk::{contracterror, contracttype};

#[contracttype]
pub enum Mixed {
    A = 1,
    B,
}

#[contracterror]
#[derive(Copy, Clone)]
pub enum MixedError {
    A,
    B = 2,
}
