// The digest is compared as exact bytes: upper-case digits do not match,
// and the message at the `sha256` value shows the lower-case digest.
// expect-error 7:14: sha256 does not match, expected: 61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3

pub const BLOB: &[u8] = tovaran_sdk::contractfile!(
    file = "../../tests/ui/data/blob.bin",
    sha256 = "61B0F374B28FCFD7A64BD76E9696168DB75F948F1C043949856DCA8CB07A57F3"
);
