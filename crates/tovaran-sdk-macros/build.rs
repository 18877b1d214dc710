//! Builds the C++ core with CMake into OUT_DIR and links it into the macro
//! crate: the core's static libraries, then libstdc++, ICU and libcrypto
//! dynamically. Uses nothing but the standard library, so the crate builds
//! with the Rust toolchain, CMake and a C++ compiler alone. A missing
//! prerequisite is one line of error naming the Debian package to install;
//! CMake's own output is kept in OUT_DIR/cmake.log.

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
    // First, so that a missing prerequisite is all the output there is.
    check_prerequisites(&out_dir);

    println!("cargo:rerun-if-changed={}", root.join("core").display());
    println!("cargo:rerun-if-changed={}", root.join("CMakeLists.txt").display());
    println!("cargo:rerun-if-env-changed=TOVARAN_CMAKE_ARGS");
    println!("cargo:rerun-if-env-changed=TOVARAN_SOURCE_REVISION");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CMAKE_GENERATOR");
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

    let log_path = out_dir.join("cmake.log");

    // A build directory configured for another generator (Ninja installed
    // or removed since) cannot be reused.
    let generator = generator();
    if let Ok(cache) = std::fs::read_to_string(build_dir.join("CMakeCache.txt")) {
        let cached = cache.lines().find_map(|l| l.strip_prefix("CMAKE_GENERATOR:INTERNAL="));
        if generator.is_some() && cached != generator.as_deref() {
            let _ = std::fs::remove_dir_all(&build_dir);
        }
    }

    let mut configure = Command::new("cmake");
    configure
        .arg("-S")
        .arg(&root)
        .arg("-B")
        .arg(&build_dir)
        .arg("-DTOVARAN_TESTS=OFF")
        .arg("-DCMAKE_BUILD_TYPE=Release")
        // One translation unit per batch of up to 16 sources (one or two per
        // library): the core's headers are parsed and its templates
        // instantiated a few times instead of once per file, which is most
        // of a cold build's cost. -O2 costs less to compile than -O3 and
        // expands as fast; without interposition of the core's own
        // functions (nothing outside links against them) calls within a
        // batch can be inlined as within a file.
        .arg("-DCMAKE_UNITY_BUILD=ON")
        .arg("-DCMAKE_UNITY_BUILD_BATCH_SIZE=16")
        .arg("-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -fno-semantic-interposition")
        .arg(format!("-DCMAKE_ARCHIVE_OUTPUT_DIRECTORY={}", build_dir.join("lib").display()))
        .arg(format!("-DTOVARAN_RUSTC_VERSION={}", rustc_version))
        .arg(format!("-DTOVARAN_PKG_VERSION={}", pkg_version))
        .arg(format!("-DTOVARAN_SOURCE_REVISION={}", revision));
    if let Some(g) = &generator {
        configure.arg("-G").arg(g);
    }
    configure.args(extra_cmake_args());
    let log = std::fs::File::create(&log_path)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {}", log_path.display(), e)));
    run(&mut configure, "configuring", &log, &log_path);

    // Cargo's job count for build scripts: a parallel cargo build runs
    // several of them at once, so the machine's core count would oversubscribe it.
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| std::thread::available_parallelism().map(|n| n.get()).ok())
        .unwrap_or(1);
    let mut build = Command::new("cmake");
    build
        .arg("--build")
        .arg(&build_dir)
        .arg("--target")
        .arg("tv_bridge")
        .arg("--parallel")
        .arg(jobs.to_string());
    run(&mut build, "building", &log, &log_path);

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

// CMake's output goes to the log; a failure is one line that names it.
fn run(cmd: &mut Command, what: &str, log: &std::fs::File, log_path: &Path) {
    let out = log.try_clone().and_then(|o| Ok((o, log.try_clone()?)));
    let (stdout, stderr) = out.unwrap_or_else(|e| fail(&format!("cannot write {}: {}", log_path.display(), e)));
    let status = cmd
        .stdout(stdout)
        .stderr(stderr)
        .status()
        .unwrap_or_else(|e| fail(&format!("cannot run cmake: {}", e)));
    if !status.success() {
        fail(&format!(
            "{} the C++ core failed ({}); CMake's output is in {}",
            what,
            status,
            log_path.display()
        ));
    }
}

// The build script's error: one line on stderr, which cargo shows, and no
// panic message or backtrace note around it.
fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    std::process::exit(1);
}

fn missing(what: &str, package: &str) -> ! {
    fail(&format!("{} is missing: install the Debian package {}", what, package));
}

fn extra_cmake_args() -> Vec<String> {
    env::var("TOVARAN_CMAKE_ARGS")
        .map(|a| a.split_whitespace().map(str::to_string).collect())
        .unwrap_or_default()
}

// Ninja when it is installed, unless CMAKE_GENERATOR chooses; otherwise
// CMake's default generator.
fn generator() -> Option<String> {
    if env::var_os("CMAKE_GENERATOR").is_some() {
        return None;
    }
    let ninja = Command::new("ninja").arg("--version").output();
    match ninja {
        Ok(o) if o.status.success() => Some("Ninja".to_string()),
        _ => None,
    }
}

// What CMake would otherwise report in a page of output, checked in a few
// cheap steps first: CMake itself, a C++20 compiler, pkg-config, and the
// ICU and OpenSSL development files.
fn check_prerequisites(out_dir: &Path) {
    let cmake = Command::new("cmake").arg("--version").output();
    let cmake_version = match cmake {
        Ok(o) if o.status.success() => String::from_utf8_lossy(&o.stdout).into_owned(),
        _ => missing("CMake", "cmake"),
    };
    let version: Vec<u32> = cmake_version
        .split_whitespace()
        .nth(2)
        .unwrap_or("")
        .split('.')
        .map_while(|p| p.parse().ok())
        .collect();
    if version.len() >= 2 && (version[0], version[1]) < (3, 20) {
        fail(&format!(
            "CMake {} is too old, 3.20 or newer is needed: install the Debian package cmake",
            version.iter().map(|v| v.to_string()).collect::<Vec<_>>().join(".")
        ));
    }

    let cxx = cxx_compiler().unwrap_or_else(|| missing("A C++ compiler", "g++ (or clang)"));
    let probe = out_dir.join("probe.cc");
    let compiles = |source: &str| -> bool {
        std::fs::write(&probe, source).is_ok()
            && Command::new(&cxx)
                .arg("-std=c++20")
                .arg("-fsyntax-only")
                .arg(&probe)
                .stdout(std::process::Stdio::null())
                .stderr(std::process::Stdio::null())
                .status()
                .map(|s| s.success())
                .unwrap_or(false)
    };
    if !compiles(CXX20_PROBE) {
        fail(&format!(
            "the C++ compiler `{}` does not compile C++20: install the Debian package g++ (or clang)",
            cxx
        ));
    }

    let pkg_config = env::var("PKG_CONFIG").unwrap_or_else(|_| "pkg-config".to_string());
    let pkg = Command::new(&pkg_config).arg("--version").output();
    if !matches!(pkg, Ok(ref o) if o.status.success()) {
        missing("pkg-config", "pkg-config");
    }
    let icu = Command::new(&pkg_config).args(["--exists", "icu-uc"]).status();
    if !matches!(icu, Ok(s) if s.success()) {
        missing("ICU (icu-uc for pkg-config)", "libicu-dev");
    }
    if !compiles("#include <openssl/evp.h>\n") {
        missing("OpenSSL (the header openssl/evp.h)", "libssl-dev");
    }
}

// A few of the C++20 features the core relies on.
const CXX20_PROBE: &str = "#include <concepts>
#include <span>
#include <string_view>
template <std::integral T> constexpr T twice(T t) { return t * 2; }
int main() {
  constexpr std::string_view s = \"span\";
  int a[2] = {1, 2};
  std::span<int> v(a);
  return s.starts_with('s') && twice(static_cast<int>(v.size())) == 4 ? 0 : 1;
}
";

// The compiler CMake will use: the one named by TOVARAN_CMAKE_ARGS or CXX,
// else the first of c++, g++ and clang++ on PATH.
fn cxx_compiler() -> Option<String> {
    let named = extra_cmake_args()
        .iter()
        .find_map(|a| a.strip_prefix("-DCMAKE_CXX_COMPILER=").map(str::to_string))
        .or_else(|| env::var("CXX").ok().filter(|c| !c.is_empty()));
    if named.is_some() {
        return named;
    }
    ["c++", "g++", "clang++"]
        .iter()
        .find(|c| Command::new(c).arg("--version").output().map(|o| o.status.success()).unwrap_or(false))
        .map(|c| c.to_string())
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
