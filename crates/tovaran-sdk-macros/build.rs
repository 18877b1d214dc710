//! Builds the C++ core with CMake into OUT_DIR and links it into the macro
//! crate: the core's static libraries, then libstdc++, ICU and libcrypto
//! dynamically. Uses nothing but the standard library, so the crate builds
//! with the Rust toolchain, CMake and a C++ compiler alone.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

// The core's libraries, each before the ones it uses.
const CORE_LIBS: &[&str] = &[
    "tv_bridge", "tv_macros", "tv_spec_rust", "tv_spec", "tv_args", "tv_syntax", "tv_quote",
    "tv_tokens", "tv_xdr", "tv_wasm", "tv_env_common", "tv_base",
];

fn main() {
    let manifest_dir = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    // The core's sources and CMake files sit inside this package, so a
    // packaged copy of the crate builds on its own.
    let root = manifest_dir.clone();
    let out_dir = PathBuf::from(env::var("OUT_DIR").unwrap());
    let build_dir = out_dir.join("core");

    println!("cargo:rerun-if-changed={}", root.join("core").display());
    println!("cargo:rerun-if-changed={}", root.join("CMakeLists.txt").display());
    println!("cargo:rerun-if-env-changed=TOVARAN_CMAKE_ARGS");
    println!("cargo:rerun-if-env-changed=TOVARAN_SOURCE_REVISION");
    // The revision changes with every commit; HEAD names the branch or the
    // commit, and the branch's ref file changes when it moves.
    if let Some(git_dir) = git_dir(&root) {
        let head = git_dir.join("HEAD");
        println!("cargo:rerun-if-changed={}", head.display());
        if let Ok(text) = std::fs::read_to_string(&head) {
            if let Some(r) = text.strip_prefix("ref: ") {
                println!("cargo:rerun-if-changed={}", git_dir.join(r.trim()).display());
            }
        }
    }

    let rustc_version = rustc_version();
    let revision = source_revision(&root);
    let pkg_version = env::var("CARGO_PKG_VERSION").unwrap();

    let mut configure = Command::new("cmake");
    configure
        .arg("-S")
        .arg(&root)
        .arg("-B")
        .arg(&build_dir)
        .arg("-DTOVARAN_TESTS=OFF")
        .arg("-DCMAKE_BUILD_TYPE=Release")
        .arg(format!("-DCMAKE_ARCHIVE_OUTPUT_DIRECTORY={}", build_dir.join("lib").display()))
        .arg(format!("-DTOVARAN_RUSTC_VERSION={}", rustc_version))
        .arg(format!("-DTOVARAN_PKG_VERSION={}", pkg_version))
        .arg(format!("-DTOVARAN_SOURCE_REVISION={}", revision));
    if let Ok(extra) = env::var("TOVARAN_CMAKE_ARGS") {
        configure.args(extra.split_whitespace());
    }
    run(&mut configure, "configuring the C++ core");

    let jobs = std::thread::available_parallelism().map(|n| n.get()).unwrap_or(4);
    let mut build = Command::new("cmake");
    build
        .arg("--build")
        .arg(&build_dir)
        .arg("--target")
        .arg("tv_bridge")
        .arg("--parallel")
        .arg(jobs.to_string());
    run(&mut build, "building the C++ core");

    println!("cargo:rustc-link-search=native={}", build_dir.join("lib").display());
    for lib in CORE_LIBS {
        if build_dir.join("lib").join(format!("lib{}.a", lib)).exists() {
            println!("cargo:rustc-link-lib=static={}", lib);
        }
    }
    for lib in ["stdc++", "icuuc", "icudata", "crypto"] {
        println!("cargo:rustc-link-lib=dylib={}", lib);
    }
}

fn run(cmd: &mut Command, what: &str) {
    let status = cmd.status().unwrap_or_else(|e| panic!("{}: cannot run cmake: {}", what, e));
    if !status.success() {
        panic!("{}: cmake failed with {}", what, status);
    }
}

// The version of the compiler building this crate, e.g. "1.63.0".
fn rustc_version() -> String {
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let out = Command::new(rustc).arg("--version").output().expect("running rustc --version");
    let text = String::from_utf8_lossy(&out.stdout);
    text.split_whitespace().nth(1).unwrap_or("unknown").to_string()
}

// The commit the sources were built from; "unknown" outside a git checkout.
fn source_revision(root: &Path) -> String {
    if let Ok(rev) = env::var("TOVARAN_SOURCE_REVISION") {
        return rev;
    }
    if git_dir(root).is_none() {
        return "unknown".to_string();
    }
    git(root, &["rev-parse", "HEAD"]).unwrap_or_else(|| "unknown".to_string())
}

// The git directory of the checkout this crate's sources belong to. A copy
// of the package unpacked inside some other checkout (cargo's own packaging
// directory under target/, say) does not belong to it: its build script is
// not a file git tracks there.
fn git_dir(root: &Path) -> Option<PathBuf> {
    git(root, &["ls-files", "--error-unmatch", "build.rs"])?;
    let dir = PathBuf::from(git(root, &["rev-parse", "--absolute-git-dir"])?);
    Some(dir)
}

fn git(dir: &Path, args: &[&str]) -> Option<String> {
    Command::new("git")
        .arg("-C")
        .arg(dir)
        .args(args)
        .stderr(std::process::Stdio::null())
        .output()
        .ok()
        .filter(|o| o.status.success())
        .map(|o| String::from_utf8_lossy(&o.stdout).trim().to_string())
        .filter(|s| !s.is_empty())
}
