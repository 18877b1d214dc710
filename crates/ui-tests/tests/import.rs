//! A contract imported from a small hand-made module (tests/ui/data/point.wasm,
//! whose spec section holds the struct `Point { x: u32, y: u32 }` and the
//! function `swap(p: Point) -> Point`): the generated constant holds the
//! module's bytes, and the generated client calls a contract answering
//! `swap` through the stand-in host, with the imported struct going both ways.

use tovaran_sdk::{Env, TryFromVal, Val};

mod point {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/point.wasm",
        sha256 = "5a281cfd5fac2d7c1d382b2663b7eac6e8ffd698ad1876da434f28461a15dd1a"
    );
}

// Without a digest nothing is checked; the generated constant still holds
// the module.
mod unchecked {
    tovaran_sdk::contractimport!(file = "../../tests/ui/data/point.wasm");
}

fn swapper(env: &Env, func: &str, args: &[Val]) -> Val {
    assert_eq!(func, "swap");
    assert_eq!(args.len(), 1);
    let p = point::Point::try_from_val(env, &args[0]).expect("a Point");
    Val::try_from_val(env, &point::Point { x: p.y, y: p.x }).expect("a Val")
}

#[test]
fn the_constant_holds_the_module() {
    let file: &[u8] = include_bytes!("../../../tests/ui/data/point.wasm");
    assert_eq!(point::WASM, file);
    assert_eq!(unchecked::WASM, file);
}

#[test]
fn the_generated_client_calls_the_contract() {
    let env = Env::new();
    let address = env.register(swapper);
    let client = point::Client::new(&env, &address);
    assert_eq!(client.swap(&point::Point { x: 1, y: 2 }), point::Point { x: 2, y: 1 });
    let tried = client.try_swap(&point::Point { x: 7, y: 0 });
    assert!(matches!(tried, Ok(Ok(point::Point { x: 0, y: 7 }))));
}

// The trait takes the environment first, then the spec's arguments.
#[allow(dead_code)]
struct Local;
impl point::Contract for Local {
    fn swap(_env: Env, p: point::Point) -> point::Point {
        p
    }
}

// A file read by `contractimport` or `contractfile` is an input of the
// crate: replacing it makes cargo compile the crate again, where an
// unchanged build would go on with the old module. Each case builds a
// scratch crate with cargo, swaps the module for another and builds again. The crate
// links the SDK this test was built with, through rustc flags, so that the
// nested cargo builds nothing but the scratch crate (and never waits on the
// lock of the target folder this test runs from).
mod rebuild {
    use std::path::{Path, PathBuf};
    use std::process::{Command, Output};

    const POINT_SHA256: &str = "5a281cfd5fac2d7c1d382b2663b7eac6e8ffd698ad1876da434f28461a15dd1a";
    const TYPES_ONLY_SHA256: &str = "ae033eb1fa583d142d41f2ff66b71424892ef686fdce1fd2f69e6a2e41393172";

    fn data(name: &str) -> Vec<u8> {
        let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../tests/ui/data");
        std::fs::read(dir.join(name)).unwrap()
    }

    // The SDK's rlib beside this test binary (the newest, should several
    // builds have left one).
    fn sdk_flags() -> String {
        let deps = std::env::current_exe().unwrap().parent().unwrap().to_path_buf();
        let mut rlibs: Vec<(std::time::SystemTime, PathBuf)> = std::fs::read_dir(&deps)
            .unwrap()
            .map(|e| e.unwrap().path())
            .filter(|p| {
                let name = p.file_name().unwrap().to_string_lossy();
                name.starts_with("libtovaran_sdk-") && name.ends_with(".rlib")
            })
            .map(|p| (std::fs::metadata(&p).unwrap().modified().unwrap(), p))
            .collect();
        rlibs.sort();
        let (_, sdk) = rlibs.pop().expect("the SDK's rlib beside the test binary");
        let flags = ["--extern", &format!("tovaran_sdk={}", sdk.display()), "-L", &format!("dependency={}", deps.display())];
        flags.join("\x1f")
    }

    struct Scratch {
        dir: PathBuf,
    }

    impl Scratch {
        // A crate of its own (its own workspace and target folder) whose
        // `source` imports `m.wasm`, which starts as `module`.
        fn new(name: &str, source: &str, module: &[u8]) -> Scratch {
            let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("rebuild").join(name);
            let _ = std::fs::remove_dir_all(dir.join("src"));
            std::fs::create_dir_all(dir.join("src")).unwrap();
            std::fs::write(
                dir.join("Cargo.toml"),
                format!("[package]\nname = \"{}\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\n[workspace]\n", name),
            )
            .unwrap();
            std::fs::write(dir.join("src/main.rs"), source).unwrap();
            let scratch = Scratch { dir };
            scratch.swap(module);
            scratch
        }

        // Replaces the module. Its time stamp is set past the start of any
        // build so far, so that cargo sees the change also on a file system
        // that keeps whole seconds.
        fn swap(&self, module: &[u8]) {
            let path = self.dir.join("m.wasm");
            std::fs::write(&path, module).unwrap();
            let later = std::time::SystemTime::now() + std::time::Duration::from_secs(2);
            std::fs::File::options().write(true).open(&path).unwrap().set_modified(later).unwrap();
        }

        fn cargo(&self, command: &str) -> Output {
            Command::new(env!("CARGO"))
                .arg(command)
                .arg("--offline")
                .arg("--quiet")
                .current_dir(&self.dir)
                .env("RUSTC", env!("UI_RUSTC"))
                .env("CARGO_TARGET_DIR", self.dir.join("target"))
                .env("CARGO_ENCODED_RUSTFLAGS", sdk_flags())
                .env_remove("RUSTFLAGS")
                .env_remove("CARGO_BUILD_RUSTFLAGS")
                .output()
                .expect("running cargo")
        }
    }

    fn text(bytes: &[u8]) -> String {
        String::from_utf8_lossy(bytes).to_string()
    }

    #[test]
    fn a_pinned_digest_that_no_longer_matches_fails_the_next_build() {
        let cases = [
            ("rebuild_pinned_import", "tovaran_sdk::contractimport!(file = \"m.wasm\", sha256 = \"$sha256\");"),
            (
                "rebuild_pinned_file",
                "pub const WASM: &[u8] = tovaran_sdk::contractfile!(file = \"m.wasm\", sha256 = \"$sha256\");",
            ),
        ];
        for (name, item) in cases {
            let source = format!(
                "mod m {{ {} }}\nfn main() {{ assert!(!m::WASM.is_empty()); }}\n",
                item.replace("$sha256", POINT_SHA256)
            );
            let crate_ = Scratch::new(name, &source, &data("point.wasm"));
            let first = crate_.cargo("build");
            assert!(first.status.success(), "{}: {}", name, text(&first.stderr));
            crate_.swap(&data("types_only.wasm"));
            let second = crate_.cargo("build");
            let stderr = text(&second.stderr);
            assert!(!second.status.success(), "{}: the new module went unnoticed:\n{}", name, stderr);
            let want = format!("error: sha256 does not match, expected: {}", TYPES_ONLY_SHA256);
            assert!(stderr.contains(&want), "{}: expected `{}` in:\n{}", name, want, stderr);
        }
    }

    #[test]
    fn an_unpinned_import_follows_the_new_module() {
        // Both modules hold a struct `Point { x: u32, y }`, with `y: u32` in
        // the first and `y: i64` in the second, so the program compiles
        // against each and tells them apart by the module's length and the
        // struct's size.
        let crate_ = Scratch::new(
            "rebuild_unpinned",
            "mod m { tovaran_sdk::contractimport!(file = \"m.wasm\"); }\n\
             fn main() { println!(\"{} {}\", m::WASM.len(), std::mem::size_of::<m::Point>()); }\n",
            &data("point.wasm"),
        );
        let run = || {
            let out = crate_.cargo("run");
            assert!(out.status.success(), "{}", text(&out.stderr));
            text(&out.stdout).trim().to_string()
        };
        assert_eq!(run(), format!("{} 8", data("point.wasm").len()));
        crate_.swap(&data("types_only.wasm"));
        assert_eq!(run(), format!("{} 16", data("types_only.wasm").len()));
    }
}
