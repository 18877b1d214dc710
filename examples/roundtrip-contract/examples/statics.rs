//! Prints every spec and meta static of the contract as `spec <hex>` or
//! `meta <hex>`, one a line, for scripts/wasm-roundtrip to compare with the
//! module's sections.

use roundtrip_contract as c;

fn hex(bytes: &[u8]) -> String {
    bytes.iter().map(|b| format!("{:02x}", b)).collect()
}

fn main() {
    let spec: &[&[u8]] = &[
        &c::__SPEC_XDR_FN_ADD,
        &c::__SPEC_XDR_FN_CHECKED_SUB,
        &c::__SPEC_XDR_FN_HELLO,
        &c::__SPEC_XDR_FN_REVERSE_SHAPES,
        &c::__SPEC_XDR_FN_PAINT,
        &c::__SPEC_XDR_FN_STAMP,
        &c::__SPEC_XDR_FN_ECHO_ALL,
        &c::__SPEC_XDR_FN_A_FUNCTION_WITH_A_LONG_NAME,
        &c::__SPEC_XDR_FN_DESCRIBE,
        &c::__SPEC_XDR_FN_MIRROR,
        &c::__SPEC_XDR_TYPE_POINT,
        &c::__SPEC_XDR_TYPE_PAIR,
        &c::__SPEC_XDR_TYPE_COLOR,
        &c::__SPEC_XDR_TYPE_SHAPE,
        &c::__SPEC_XDR_TYPE_STAMP,
        &c::__SPEC_XDR_TYPE_FAULT,
    ];
    for s in spec {
        println!("spec {}", hex(s));
    }
    for m in c::meta_statics() {
        println!("meta {}", hex(m));
    }
}
