// The bytes come back unchanged, quotes, backslashes, zero bytes and bytes
// above 127 included, as a reference to an array of the file's length.
pub const BLOB: &[u8; 11] = tovaran_sdk::contractfile!(
    file = "../../tests/ui/data/blob.bin",
    sha256 = "61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3"
);

const fn same(a: &[u8], b: &[u8]) -> bool {
    if a.len() != b.len() {
        return false;
    }
    let mut i = 0;
    while i < a.len() {
        if a[i] != b[i] {
            return false;
        }
        i += 1;
    }
    true
}

const _: () = assert!(same(BLOB, b"\"\\\x00\x7f\x80\xff\r\nend"));
