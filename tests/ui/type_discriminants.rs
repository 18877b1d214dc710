// Discriminants must be integer literals that fit in 32 unsigned bits.
// expect-error 13:11: unsupported discriminant value on enum variant
// expect-error 14:11: unsupported discriminant value on enum variant
// expect-error 15:12: unsupported discriminant value on enum variant, must be parseable as u32
// expect-error 23:13: unsupported discriminant value on enum variant
// expect-error 24:12: unsupported discriminant value on enum variant, must be parseable as u32
use tovaran_sdk::{contracterror, contracttype};

#[contracttype]
#[derive(Copy, Clone)]
#[repr(i64)]
pub enum Level {
    Low = -1,
    Mid = (2),
    High = 4294967296,
    Top = 3,
}

#[contracterror]
#[derive(Copy, Clone)]
#[repr(i64)]
pub enum Fail {
    Short = -1,
    Long = 5_000_000_000,
}
