// Every variant problem of one union is reported, in variant order.
// expect-error 11:11: enum variant Named has unsupported named fields
// expect-error 12:10: enum variant Empty is unsupported 0-element tuple
// expect-error 13:9: enum variant name Many has too many tuple values, max 12 supported
// expect-error 14:5: enum field name is too long: 33, max is 32
// expect-error 15:14: unsupported type
use tovaran_sdk::contracttype;

#[contracttype]
pub enum Shape {
    Named { x: u32 },
    Empty(),
    Many(u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32),
    AVariantNameOfThirtyThreeBytes_xy,
    Borrowed(&'static str),
    Fine(u32),
}
