//! Compile-fail fixtures: every file in tests/ui/ at the repository root is
//! compiled by rustc against the SDK and its macros, and the errors rustc
//! prints are compared, in order, with the file's expectations:
//!
//!     // expect-error 4:22: symbol too long: length 10, max 9
//!
//! (line and column of the error's primary span, then its message). A
//! fixture without expectations must compile. A macro expansion that fails
//! is expected as `proc macro panicked: <its message>`, whichever kind of
//! macro it was.
//!
//! Every fixture is compiled in each edition, and must give the same result
//! in each: generated code may not lean on an edition's prelude or paths. A
//! fixture whose own code is tied to some editions names them:
//!
//!     // editions: 2021 2024
//!
//! A 2015 crate reaches an extern crate in `use` paths only through an
//! `extern crate` item, so the 2015 build compiles a copy of the fixture with
//! one appended at the end, where it moves no line or column.

use std::path::{Path, PathBuf};
use std::process::Command;

#[derive(Debug, PartialEq, Eq, Clone)]
struct Diag {
    line: u32,
    col: u32,
    message: String,
}

impl std::fmt::Display for Diag {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        write!(f, "{}:{}: {}", self.line, self.col, self.message)
    }
}

fn fixtures_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("../../tests/ui")
}

// The deps folder of this test binary holds the SDK's rlib and the macro
// crate's shared object.
fn deps_dir() -> PathBuf {
    let exe = std::env::current_exe().unwrap();
    exe.parent().unwrap().to_path_buf()
}

fn newest(dir: &Path, prefix: &str, suffix: &str) -> PathBuf {
    let mut best: Option<(std::time::SystemTime, PathBuf)> = None;
    for entry in std::fs::read_dir(dir).unwrap() {
        let path = entry.unwrap().path();
        let name = path.file_name().unwrap().to_string_lossy().to_string();
        if name.starts_with(prefix) && name.ends_with(suffix) {
            let time = std::fs::metadata(&path).unwrap().modified().unwrap();
            if best.as_ref().map_or(true, |(t, _)| time > *t) {
                best = Some((time, path));
            }
        }
    }
    best.unwrap_or_else(|| panic!("no {}*{} in {}", prefix, suffix, dir.display())).1
}

fn expectations(source: &str) -> Vec<Diag> {
    source
        .lines()
        .filter_map(|l| l.trim_start().strip_prefix("// expect-error "))
        .map(|rest| {
            let (pos, message) = rest.split_once(": ").expect("expect-error L:C: message");
            let (line, col) = pos.split_once(':').expect("L:C");
            Diag { line: line.parse().unwrap(), col: col.parse().unwrap(), message: message.to_string() }
        })
        .collect()
}

// Reads rustc's human-readable output: an `error: ...` line (or
// `error[E0000]: ...`), then its ` --> file:line:col` line, and for a
// panicking macro the `= help: message: ...` line below it.
fn diagnostics(stderr: &str) -> Vec<Diag> {
    let lines: Vec<&str> = stderr.lines().collect();
    let mut out = Vec::new();
    let mut i = 0;
    while i < lines.len() {
        let l = lines[i];
        let message = if let Some(m) = l.strip_prefix("error: ") {
            Some(m.to_string())
        } else if l.starts_with("error[") {
            l.split_once("]: ").map(|(_, m)| m.to_string())
        } else {
            None
        };
        i += 1;
        let mut message = match message {
            Some(m) if !m.starts_with("aborting due to") => m,
            _ => continue,
        };
        let mut at = None;
        let mut j = i;
        while j < lines.len() && j < i + 3 {
            if let Some(loc) = lines[j].trim_start().strip_prefix("--> ") {
                let mut parts = loc.rsplitn(3, ':');
                let col: u32 = parts.next().unwrap().parse().unwrap_or(0);
                let line: u32 = parts.next().unwrap_or("0").parse().unwrap_or(0);
                at = Some((line, col));
                break;
            }
            j += 1;
        }
        if message == "proc macro panicked" || message == "custom attribute panicked" {
            let mut k = i;
            while k < lines.len() && !lines[k].starts_with("error") && !lines[k].starts_with("warning") {
                if let Some(m) = lines[k].trim_start().strip_prefix("= help: message: ") {
                    message = format!("proc macro panicked: {}", m);
                    break;
                }
                k += 1;
            }
        }
        let (line, col) = at.unwrap_or((0, 0));
        out.push(Diag { line, col, message });
    }
    out
}

const EDITIONS: [&str; 4] = ["2015", "2018", "2021", "2024"];

// The editions a fixture is compiled in: all of them unless it names some.
fn editions(source: &str) -> Vec<String> {
    let named: Vec<String> = source
        .lines()
        .filter_map(|l| l.trim_start().strip_prefix("// editions:"))
        .flat_map(|rest| rest.split_whitespace().map(str::to_string))
        .collect();
    for e in &named {
        assert!(EDITIONS.contains(&e.as_str()), "unknown edition {}", e);
    }
    if named.is_empty() {
        EDITIONS.iter().map(|e| e.to_string()).collect()
    } else {
        named
    }
}

fn compile(fixture: &Path, out_dir: &Path) -> (bool, Vec<Diag>) {
    compile_with(fixture, out_dir, &[])
}

fn compile_with(fixture: &Path, out_dir: &Path, envs: &[(&str, &Path)]) -> (bool, Vec<Diag>) {
    compile_in(fixture, "2021", out_dir, envs)
}

// In 2015 the fixture is compiled as a copy in `out_dir` that ends on an
// `extern crate` of the SDK.
fn compile_in(fixture: &Path, edition: &str, out_dir: &Path, envs: &[(&str, &Path)]) -> (bool, Vec<Diag>) {
    let deps = deps_dir();
    let sdk = newest(&deps, "libtovaran_sdk-", ".rlib");
    let mut source = fixture.to_path_buf();
    if edition == "2015" {
        let mut text = std::fs::read_to_string(fixture).unwrap();
        if !text.contains("extern crate tovaran_sdk;") {
            text.push_str("\nextern crate tovaran_sdk;\n");
        }
        source = out_dir.join(fixture.file_name().unwrap());
        std::fs::write(&source, text).unwrap();
    }
    let output = Command::new(env!("UI_RUSTC"))
        .envs(envs.iter().map(|(k, v)| (*k, *v)))
        .arg(format!("--edition={}", edition))
        .arg("--crate-type=lib")
        .arg("--emit=metadata")
        .arg("--color=never")
        .arg("-L")
        .arg(format!("dependency={}", deps.display()))
        .arg("--extern")
        .arg(format!("tovaran_sdk={}", sdk.display()))
        .arg("--out-dir")
        .arg(out_dir)
        .arg(&source)
        .output()
        .expect("running rustc");
    let stderr = String::from_utf8_lossy(&output.stderr).to_string();
    (output.status.success(), diagnostics(&stderr))
}

#[test]
fn fixtures() {
    let mut files: Vec<PathBuf> = std::fs::read_dir(fixtures_dir())
        .unwrap()
        .map(|e| e.unwrap().path())
        .filter(|p| p.extension().map_or(false, |x| x == "rs"))
        .collect();
    files.sort();
    assert!(!files.is_empty(), "no fixtures in {}", fixtures_dir().display());

    let out_root = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("ui");
    let threads = std::thread::available_parallelism().map(|n| n.get()).unwrap_or(4);
    let chunks: Vec<Vec<PathBuf>> = files.chunks((files.len() + threads - 1) / threads).map(|c| c.to_vec()).collect();
    let handles: Vec<_> = chunks
        .into_iter()
        .map(|chunk| {
            let out_root = out_root.clone();
            std::thread::spawn(move || {
                let mut failures = Vec::new();
                for file in chunk {
                    let name = file.file_stem().unwrap().to_string_lossy().to_string();
                    let source = std::fs::read_to_string(&file).unwrap();
                    let expected = expectations(&source);
                    for edition in editions(&source) {
                        let out_dir = out_root.join(&name).join(&edition);
                        std::fs::create_dir_all(&out_dir).unwrap();
                        let (ok, got) = compile_in(&file, &edition, &out_dir, &[]);
                        let pass = if expected.is_empty() { ok && got.is_empty() } else { !ok && got == expected };
                        if !pass {
                            let show = |v: &[Diag]| v.iter().map(|d| format!("    {}\n", d)).collect::<String>();
                            failures.push(format!(
                                "{} (edition {}):\n  expected:\n{}  got:\n{}",
                                name,
                                edition,
                                if expected.is_empty() { "    (compiles)\n".to_string() } else { show(&expected) },
                                if got.is_empty() && ok { "    (compiles)\n".to_string() } else { show(&got) }
                            ));
                        }
                    }
                }
                failures
            })
        })
        .collect();
    let failures: Vec<String> = handles.into_iter().flat_map(|h| h.join().unwrap()).collect();
    assert!(failures.is_empty(), "{} fixture(s) failed:\n{}", failures.len(), failures.join("\n"));
}

// With TOVARAN_TIMINGS every call appends one line of eight integers:
// `contractimpl` (index 4) and the `contractclient` (10) and
// `contractspecfn` (2) it emits are calls of their own, and a call that
// fails still reports.
#[test]
fn timing_report() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("timings");
    std::fs::create_dir_all(&dir).unwrap();
    let source = dir.join("timed.rs");
    std::fs::write(
        &source,
        "use tovaran_sdk::{contract, contractimpl, symbol_short, Env, Symbol};\n\
         #[contract] pub struct C;\n\
         #[contractimpl] impl C { pub fn f(_env: Env, a: u32) -> u32 { a } }\n\
         pub const S: Symbol = symbol_short!(\"ok\");\n\
         pub const T: Symbol = symbol_short!(\"far_too_long\");\n",
    )
    .unwrap();
    let report = dir.join("timings.txt");
    let _ = std::fs::remove_file(&report);
    let (ok, _) = compile_with(&source, &dir, &[("TOVARAN_TIMINGS", report.as_path())]);
    assert!(!ok, "the too-long symbol fails");
    let text = std::fs::read_to_string(&report).expect("the report is written");
    let mut calls = Vec::new();
    for line in text.lines() {
        let fields: Vec<u64> = line.split(' ').map(|f| f.parse().expect(line)).collect();
        assert_eq!(fields.len(), 8, "{}", line);
        assert!(fields[1] > 0, "every call here has input: {}", line);
        calls.push(fields[0]);
    }
    calls.sort_unstable();
    assert_eq!(calls, vec![1, 1, 2, 3, 4, 10]);

    // Without the variable nothing is written.
    let _ = std::fs::remove_file(&report);
    compile(&source, &dir);
    assert!(!report.exists());
}
