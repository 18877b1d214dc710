// A file that cannot be read is one error at the call, with the system's
// text; no digest is computed, so a wrong one is not reported as well.
// expect-error 7:22: No such file or directory (os error 2)
// expect-error 11:22: Is a directory (os error 21)
// expect-error 13:22: Missing field `sha256`

pub const A: &[u8] = tovaran_sdk::contractfile!(
    file = "../../tests/ui/data/missing.bin",
    sha256 = "0000"
);
pub const B: &[u8] = tovaran_sdk::contractfile!(file = "../../tests/ui/data", sha256 = "0000");

pub const C: &[u8] = tovaran_sdk::contractfile!(file = "../../tests/ui/data/blob.bin");
