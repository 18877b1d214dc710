// The call stands where an expression is expected: every error of its
// arguments is reported, each where it belongs, and nothing else is.
// expect-error 12:5: Unknown field: `sha`. Did you mean `sha256`?
// expect-error 10:25: Missing field `sha256`
// expect-error 16:43: Unknown field: `path`
// expect-error 16:62: Unknown field: `sha`. Did you mean `sha256`?
// expect-error 16:16: Missing field `file`
// expect-error 16:16: Missing field `sha256`

pub const BLOB: &[u8] = tovaran_sdk::contractfile!(
    file = "../../tests/ui/data/blob.bin",
    sha = "61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3"
);

pub fn blob_len() -> usize {
    let blob = tovaran_sdk::contractfile!(path = "blob.bin", sha = "00");
    blob.len()
}
