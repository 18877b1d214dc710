// An exported struct has at most 40 fields in its spec entry.
// expect-error 5:1: proc macro panicked: type `Wide` has too many fields for the contract spec: 41, max is 40
use tovaran_sdk::contracttype;

#[contracttype]
pub struct Wide {
    f00: u32, f01: u32, f02: u32, f03: u32, f04: u32, f05: u32, f06: u32, f07: u32, f08: u32,
    f09: u32, f10: u32, f11: u32, f12: u32, f13: u32, f14: u32, f15: u32, f16: u32, f17: u32,
    f18: u32, f19: u32, f20: u32, f21: u32, f22: u32, f23: u32, f24: u32, f25: u32, f26: u32,
    f27: u32, f28: u32, f29: u32, f30: u32, f31: u32, f32: u32, f33: u32, f34: u32, f35: u32,
    f36: u32, f37: u32, f38: u32, f39: u32, f40: u32,
}
