//! The opt-in timing report. When the environment variable TOVARAN_TIMINGS
//! names a file, every macro call appends one line to it:
//!
//! ```text
//! <macro_index> <input_token_trees> <rust_encode_ns> <core_decode_ns> <core_parse_ns> <core_generate_ns> <core_encode_ns> <rust_rebuild_ns>
//! ```
//!
//! (space-separated integers). Nested calls, such as the attributes
//! `contractimpl` emits, are calls of their own. The variable is read once
//! per process; without it nothing is timed.

use std::fs::{File, OpenOptions};
use std::io::Write;
use std::sync::atomic::{AtomicU8, Ordering};
use std::sync::Mutex;

const UNKNOWN: u8 = 0;
const OFF: u8 = 1;
const ON: u8 = 2;

static STATE: AtomicU8 = AtomicU8::new(UNKNOWN);
static FILE: Mutex<Option<File>> = Mutex::new(None);

/// Whether calls are timed in this process.
pub fn enabled() -> bool {
    match STATE.load(Ordering::Relaxed) {
        OFF => false,
        ON => true,
        _ => open(),
    }
}

fn open() -> bool {
    let mut file = FILE.lock().unwrap_or_else(|e| e.into_inner());
    match STATE.load(Ordering::Relaxed) {
        OFF => return false,
        ON => return true,
        _ => {}
    }
    let path = std::env::var_os("TOVARAN_TIMINGS").filter(|p| !p.is_empty());
    *file = path.and_then(|p| match OpenOptions::new().create(true).append(true).open(&p) {
        Ok(f) => Some(f),
        Err(e) => {
            eprintln!("TOVARAN_TIMINGS: cannot open {}: {}", p.to_string_lossy(), e);
            None
        }
    });
    let on = file.is_some();
    STATE.store(if on { ON } else { OFF }, Ordering::Relaxed);
    on
}

/// One call's figures, in the order of the line.
pub struct Line {
    pub macro_index: u32,
    pub input_trees: usize,
    pub rust_encode: u64,
    pub core: [u64; 4],
    pub rust_rebuild: u64,
}

/// Appends the line with one write, so that lines of rustc processes
/// sharing the file do not interleave.
pub fn record(line: &Line) {
    let text = format!(
        "{} {} {} {} {} {} {} {}\n",
        line.macro_index,
        line.input_trees,
        line.rust_encode,
        line.core[0],
        line.core[1],
        line.core[2],
        line.core[3],
        line.rust_rebuild
    );
    let mut file = FILE.lock().unwrap_or_else(|e| e.into_inner());
    if let Some(f) = file.as_mut() {
        let _ = f.write_all(text.as_bytes());
    }
}
