//! Meta entries end to end: the static `contractmeta!` emits holds the
//! encoded entry, and `contractmetabuiltin!` ignores its input and writes
//! the two entries of the build.

use tovaran_sdk::contractmeta;

contractmeta!(key = "rsver", val = "x");
contractmeta!(val = "", key = "\u{e9}");

mod builtin {
    use tovaran_sdk::{contractmeta, contractmetabuiltin};
    contractmetabuiltin!(anything at all);

    pub fn entries() -> [&'static [u8]; 2] {
        [&__CONTRACT_KEY_7273766572, &__CONTRACT_KEY_727373646b766572]
    }
}

#[test]
fn the_static_holds_the_encoded_entry() {
    let expected: [u8; 24] = [
        0, 0, 0, 0, // kind
        0, 0, 0, 5, b'r', b's', b'v', b'e', b'r', 0, 0, 0, // key, padded
        0, 0, 0, 1, b'x', 0, 0, 0, // value, padded
    ];
    assert_eq!(__CONTRACT_KEY_7273766572, expected);
    // A key is named by its UTF-8 bytes.
    assert_eq!(__CONTRACT_KEY_c3a9, [0, 0, 0, 0, 0, 0, 0, 2, 0xc3, 0xa9, 0, 0, 0, 0, 0, 0]);
}

#[test]
fn builtin_entries_record_the_build() {
    let [rsver, rssdkver] = builtin::entries();
    let text = |entry: &[u8]| -> (String, String) {
        let klen = u32::from_be_bytes(entry[4..8].try_into().unwrap()) as usize;
        let key = String::from_utf8(entry[8..8 + klen].to_vec()).unwrap();
        let at = 8 + klen + (4 - klen % 4) % 4;
        let vlen = u32::from_be_bytes(entry[at..at + 4].try_into().unwrap()) as usize;
        let val = String::from_utf8(entry[at + 4..at + 4 + vlen].to_vec()).unwrap();
        (key, val)
    };
    let (k1, v1) = text(rsver);
    assert_eq!(k1, "rsver");
    assert!(v1.split('.').count() == 3 && v1.split('.').all(|p| p.parse::<u32>().is_ok()), "{}", v1);
    let (k2, v2) = text(rssdkver);
    assert_eq!(k2, "rssdkver");
    let (version, revision) = v2.split_once('#').unwrap();
    assert!(version.split('.').all(|p| p.parse::<u32>().is_ok()), "{}", version);
    assert!(!revision.is_empty());
}
