// Field errors come in the byte order of the field names: `a...` before `b`.
// expect-error 10:5: struct field name is too long: 31, max is 30
// expect-error 9:8: unsupported type
// expect-error 14:25: unsupported type
use tovaran_sdk::contracttype;

#[contracttype]
pub struct Record {
    b: &'static str,
    a_field_name_of_thirty_one_byte: u32,
}

#[contracttype]
pub struct Wrapper(u32, [u8; 4]);
