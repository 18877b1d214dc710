//! Hands the tests the compiler that builds them, so fixtures are compiled
//! by the same rustc as the SDK they link against.
fn main() {
    let rustc = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    println!("cargo:rustc-env=UI_RUSTC={}", rustc);
}
