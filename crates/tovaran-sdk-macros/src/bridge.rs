//! The wire between rustc's token streams and the C++ core.
//!
//! Input: a u32 holding the count of streams (1 for function-like macros, 2
//! for attribute macros: arguments, then item) and flags, the u32 count of
//! all trees, then each stream as a u32 count of trees followed by the
//! trees. Trees are numbered from the end of the pre-order: the last tree is
//! 0, so that a block's numbers do not depend on the attributes before it.
//! The span handle of tree i is i + 1, and handle 0 is the call site. Output
//! trees name spans by handle (bit 31 set: at that tree's place, resolving
//! names as the call site does) and may name a whole input tree by index,
//! which goes back unchanged; runs of call-site tokens come as text, all in
//! one table behind the stream (its offset is the output's first u32).
//!
//! All integers are little-endian u32. Both directions walk the trees with
//! an explicit stack, so any nesting rustc hands over is safe here.

use proc_macro::{token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt;
use std::str::FromStr;
use std::time::Instant;

use crate::timings;

const TAG_GROUP: u8 = 0;
const TAG_IDENT: u8 = 1;
const TAG_PUNCT: u8 = 2;
const TAG_LITERAL: u8 = 3;
const TAG_BYTE_STRING: u8 = 4;
const TAG_INPUT_TREE: u8 = 5;
const TAG_TEXT: u8 = 6;

// In an output span handle: the location of the tree the other bits name,
// with the call site's hygiene and edition, so that generated code can be
// reported at the user's token while its names resolve as the macro's own.
const SPAN_CALL_SITE_AT: u32 = 1 << 31;

// Above the stream count in the input's first u32.
const WANT_TIMINGS: u32 = 1 << 8;
const SUFFIX_NUMBERING: u32 = 1 << 9;
const TEXT_RUNS: u32 = 1 << 10;

const STATUS_OK: i32 = 0;

// contractimpl, contractspecfn and contractclient read the signatures of a
// trait's or impl block's functions and hand the block back as received:
// they never look into a function body. The bodies cross as empty groups
// that still go back as the original trees by handle; `contractimpl` puts
// the other two on every block it emits, so without this a block's bodies
// would cross three times.
const READS_SIGNATURES_ONLY: [u32; 3] = [2, 4, 10];

#[repr(C)]
struct Buffer {
    ptr: *mut u8,
    len: usize,
}

extern "C" {
    fn tovaran_expand(macro_index: u32, input: *const u8, input_len: usize, out: *mut Buffer) -> i32;
    fn tovaran_free(buffer: Buffer);
}

pub fn expand(macro_index: u32, args: Option<TokenStream>, item: TokenStream) -> TokenStream {
    let timed = timings::enabled();
    let start = if timed { Some(Instant::now()) } else { None };

    let mut encoder = Encoder { bytes: Vec::new(), trees: Vec::new() };
    let count = if args.is_some() { 2 } else { 1 };
    encoder.u32(count | SUFFIX_NUMBERING | TEXT_RUNS | if timed { WANT_TIMINGS } else { 0 });
    encoder.u32(0);
    if let Some(args) = args {
        encoder.stream(args, false);
    }
    encoder.stream(item, READS_SIGNATURES_ONLY.contains(&macro_index));
    let total = encoder.trees.len();
    encoder.bytes[4..8].copy_from_slice(&(total as u32).to_le_bytes());
    let encode_time = start.map(|s| s.elapsed());

    let mut out = Buffer { ptr: std::ptr::null_mut(), len: 0 };
    let status = unsafe { tovaran_expand(macro_index, encoder.bytes.as_ptr(), encoder.bytes.len(), &mut out) };
    let returned = if timed { Some(Instant::now()) } else { None };
    let owned = if out.ptr.is_null() {
        Vec::new()
    } else {
        let v = unsafe { std::slice::from_raw_parts(out.ptr, out.len) }.to_vec();
        unsafe { tovaran_free(out) };
        v
    };
    let mut bytes: &[u8] = &owned;
    let mut core = [0u64; 4];
    if timed && bytes.len() >= 32 {
        for (i, figure) in core.iter_mut().enumerate() {
            let b = &bytes[8 * i..8 * i + 8];
            *figure = u64::from_le_bytes([b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]]);
        }
        bytes = &bytes[32..];
    }
    let record = |rebuilt: Option<Instant>| {
        if let (Some(encode), Some(returned)) = (encode_time, returned) {
            timings::record(&timings::Line {
                macro_index,
                input_trees: total,
                rust_encode: encode.as_nanos() as u64,
                core,
                rust_rebuild: rebuilt.map_or(0, |r| (r - returned).as_nanos() as u64),
            });
        }
    };
    if status != STATUS_OK {
        record(None);
        // The expansion fails: rustc reports the panic's message at the call.
        panic!("{}", String::from_utf8_lossy(bytes));
    }
    let mut decoder = Decoder { bytes, pos: 0, trees: &encoder.trees, runs: Vec::new() };
    let stream = match decoder.output() {
        Ok(stream) => stream,
        Err(what) => panic!("internal error: malformed output from the macro core: {}", what),
    };
    // The compiler keeps every handle of a call until the call returns and
    // then frees them all, so the input trees and the runs are let go of
    // without dropping each one, which would be one call to the compiler per
    // handle. Letting go of them is still part of the call's time.
    forget_handles(decoder.runs);
    forget_handles(encoder.trees);
    record(returned.map(|_| Instant::now()));
    stream
}

fn forget_handles(mut trees: Vec<TokenTree>) {
    // Leaking a handle is safe; the vector's own memory is still freed.
    unsafe { trees.set_len(0) };
}

struct Encoder {
    bytes: Vec<u8>,
    // Every input tree in pre-order, kept to hand back unchanged and for
    // its span.
    trees: Vec<TokenTree>,
}

// A stream being encoded: its trees still to come, and where its count goes.
struct EncodeFrame {
    trees: token_stream::IntoIter,
    count_at: usize,
    count: u32,
    // Set on the body of a trait or impl block whose function bodies are
    // sent empty: where the walk stands in the current item.
    bodies: Option<FnState>,
}

// Where the walk of a block's body stands, to tell a function body from the
// other brace groups directly in the body (a const generic argument such as
// `BytesN<{ 32 }>`, a constant's block value).
#[derive(Clone, Copy, PartialEq)]
enum FnState {
    // Not in a function signature.
    Outside,
    // After `fn`, before its parameters.
    Named,
    // After the parameters: the next brace group that does not stand where
    // a generic argument or a value does is the body.
    Signature { after_value_punct: bool },
}

impl Encoder {
    fn u32(&mut self, v: u32) {
        self.bytes.extend_from_slice(&v.to_le_bytes());
    }

    fn open(&mut self, stack: &mut Vec<EncodeFrame>, stream: TokenStream, bodies: Option<FnState>) {
        stack.push(EncodeFrame { trees: stream.into_iter(), count_at: self.bytes.len(), count: 0, bodies });
        self.u32(0);
    }

    // Writes a text's length and bytes as Display prints it; returns where
    // the text starts. The text goes straight into the buffer: this runs
    // for every identifier and literal, in a crate built without
    // optimisation.
    fn display(&mut self, value: &dyn fmt::Display) -> usize {
        let at = self.bytes.len();
        self.u32(0);
        let _ = fmt::write(&mut Text(&mut self.bytes), format_args!("{}", value));
        let n = (self.bytes.len() - at - 4) as u32;
        self.bytes[at..at + 4].copy_from_slice(&n.to_le_bytes());
        at + 4
    }

    // With `skip_fn_bodies`, the function bodies in the item's block go as
    // empty groups.
    fn stream(&mut self, root: TokenStream, skip_fn_bodies: bool) {
        let mut stack = Vec::new();
        self.open(&mut stack, root, None);
        while let Some(top) = stack.last_mut() {
            let tree = match top.trees.next() {
                Some(tree) => tree,
                None => {
                    let at = top.count_at;
                    let n = top.count;
                    self.bytes[at..at + 4].copy_from_slice(&n.to_le_bytes());
                    stack.pop();
                    continue;
                }
            };
            top.count += 1;
            let is_body = match top.bodies {
                Some(state) => {
                    let (next, is_body) = fn_step(state, &tree);
                    top.bodies = Some(next);
                    is_body
                }
                None => false,
            };
            // The item's own brace group (the block's body) is the one level
            // whose function bodies may go empty.
            let block_body = skip_fn_bodies && stack.len() == 1;
            match &tree {
                TokenTree::Group(g) => {
                    self.bytes.push(TAG_GROUP);
                    self.bytes.push(match g.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Brace => 1,
                        Delimiter::Bracket => 2,
                        Delimiter::None => 3,
                    });
                    if is_body {
                        self.trees.push(tree);
                        self.u32(0);
                        continue;
                    }
                    let bodies = if block_body && g.delimiter() == Delimiter::Brace {
                        Some(FnState::Outside)
                    } else {
                        None
                    };
                    let inner = g.stream();
                    self.trees.push(tree);
                    self.open(&mut stack, inner, bodies);
                    continue;
                }
                TokenTree::Ident(i) => {
                    self.bytes.push(TAG_IDENT);
                    let flag_at = self.bytes.len();
                    self.bytes.push(0);
                    let text_at = self.display(i);
                    // A raw identifier prints with its prefix; the core
                    // takes the flag and the name.
                    if self.bytes[text_at..].starts_with(b"r#") {
                        self.bytes.drain(text_at..text_at + 2);
                        self.bytes[flag_at] = 1;
                        let n = (self.bytes.len() - text_at) as u32;
                        self.bytes[text_at - 4..text_at].copy_from_slice(&n.to_le_bytes());
                    }
                }
                TokenTree::Punct(p) => {
                    self.bytes.push(TAG_PUNCT);
                    self.bytes.push(p.as_char() as u8);
                    self.bytes.push(if p.spacing() == Spacing::Joint { 1 } else { 0 });
                }
                TokenTree::Literal(l) => {
                    self.bytes.push(TAG_LITERAL);
                    self.display(l);
                }
            }
            self.trees.push(tree);
        }
    }
}

struct Text<'a>(&'a mut Vec<u8>);

impl fmt::Write for Text<'_> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        self.0.extend_from_slice(s.as_bytes());
        Ok(())
    }
}

// One step of the walk of a block's body: the state after `tree`, and
// whether `tree` is a function body.
fn fn_step(state: FnState, tree: &TokenTree) -> (FnState, bool) {
    match (state, tree) {
        (_, TokenTree::Ident(i)) if i.to_string() == "fn" => (FnState::Named, false),
        (_, TokenTree::Punct(p)) if p.as_char() == ';' => (FnState::Outside, false),
        (FnState::Named, TokenTree::Group(g)) if g.delimiter() == Delimiter::Parenthesis => {
            (FnState::Signature { after_value_punct: false }, false)
        }
        (FnState::Signature { after_value_punct: false }, TokenTree::Group(g))
            if g.delimiter() == Delimiter::Brace =>
        {
            (FnState::Outside, true)
        }
        (FnState::Signature { .. }, TokenTree::Punct(p)) => {
            (FnState::Signature { after_value_punct: matches!(p.as_char(), '<' | ',' | '=') }, false)
        }
        (FnState::Signature { .. }, _) => (FnState::Signature { after_value_punct: false }, false),
        (other, _) => (other, false),
    }
}

struct Decoder<'a> {
    bytes: &'a [u8],
    pos: usize,
    trees: &'a [TokenTree],
    // The runs of call-site tokens, each a parenthesized group.
    runs: Vec<TokenTree>,
}

// A stream being rebuilt: trees since the last text run, and the streams
// before them.
struct DecodeFrame {
    group: Option<(Delimiter, Span)>,
    remaining: u32,
    trees: Vec<TokenTree>,
    parts: Vec<TokenStream>,
}

impl DecodeFrame {
    fn new(group: Option<(Delimiter, Span)>, remaining: u32) -> DecodeFrame {
        DecodeFrame { group, remaining, trees: Vec::new(), parts: Vec::new() }
    }

    fn flush(&mut self) {
        // Between two runs there is mostly one tree, a spanned identifier.
        match self.trees.len() {
            0 => {}
            1 => {
                let tree = self.trees.pop().unwrap();
                self.parts.push(TokenStream::from(tree));
            }
            _ => {
                let trees = std::mem::take(&mut self.trees);
                self.parts.push(trees.into_iter().collect());
            }
        }
    }

    fn finish(mut self) -> TokenStream {
        if self.parts.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.flush();
        if self.parts.len() == 1 {
            return self.parts.pop().unwrap();
        }
        self.parts.into_iter().collect()
    }
}

impl<'a> Decoder<'a> {
    // Plain indexing after one length check: this crate is built without
    // optimisation, where every helper call costs.
    fn u8(&mut self) -> Result<u8, &'static str> {
        let p = self.pos;
        if p >= self.bytes.len() {
            return Err("truncated");
        }
        self.pos = p + 1;
        Ok(self.bytes[p])
    }

    fn u32(&mut self) -> Result<u32, &'static str> {
        let (p, b) = (self.pos, self.bytes);
        if b.len() < 4 || p > b.len() - 4 {
            return Err("truncated");
        }
        self.pos = p + 4;
        Ok(b[p] as u32 | (b[p + 1] as u32) << 8 | (b[p + 2] as u32) << 16 | (b[p + 3] as u32) << 24)
    }

    fn blob(&mut self) -> Result<&'a [u8], &'static str> {
        let n = self.u32()? as usize;
        let b = self.bytes.get(self.pos..self.pos + n).ok_or("truncated")?;
        self.pos += n;
        Ok(b)
    }

    fn text(&mut self) -> Result<&'a str, &'static str> {
        std::str::from_utf8(self.blob()?).map_err(|_| "text is not UTF-8")
    }

    // Input tree `index` (numbered from the end of the pre-order).
    fn input_tree(&self, index: u32) -> Result<&'a TokenTree, &'static str> {
        let n = self.trees.len();
        let i = index as usize;
        if i >= n {
            return Err("input tree index out of range");
        }
        Ok(&self.trees[n - 1 - i])
    }

    fn span(&mut self) -> Result<Span, &'static str> {
        let handle = self.u32()?;
        let span = match handle & !SPAN_CALL_SITE_AT {
            0 => return Ok(Span::call_site()),
            h => self.input_tree(h - 1).map_err(|_| "span handle out of range")?.span(),
        };
        Ok(if handle & SPAN_CALL_SITE_AT != 0 { Span::call_site().located_at(span) } else { span })
    }

    // The table of text runs behind the stream, lexed with one call, then
    // the stream.
    fn output(&mut self) -> Result<TokenStream, &'static str> {
        let table_at = self.u32()? as usize;
        let stream_at = self.pos;
        self.pos = table_at;
        let count = self.u32()? as usize;
        let table = self.text()?;
        if self.pos != self.bytes.len() {
            return Err("trailing output bytes");
        }
        let runs = TokenStream::from_str(table).map_err(|_| "text runs do not lex")?;
        self.runs = runs.into_iter().collect();
        if self.runs.len() != count {
            return Err("text runs do not match their count");
        }
        self.pos = stream_at;
        let stream = self.stream()?;
        if self.pos != table_at {
            return Err("stream does not end at the table of runs");
        }
        Ok(stream)
    }

    fn stream(&mut self) -> Result<TokenStream, &'static str> {
        let n = self.u32()?;
        let mut stack = vec![DecodeFrame::new(None, n)];
        loop {
            let top = stack.last_mut().unwrap();
            if top.remaining == 0 {
                let frame = stack.pop().unwrap();
                let group = frame.group;
                let stream = frame.finish();
                match (group, stack.last_mut()) {
                    (Some((delimiter, span)), Some(parent)) => {
                        let mut g = Group::new(delimiter, stream);
                        g.set_span(span);
                        parent.trees.push(TokenTree::Group(g));
                    }
                    _ => return Ok(stream),
                }
                continue;
            }
            top.remaining -= 1;
            let tree = match self.u8()? {
                TAG_GROUP => {
                    let delimiter = match self.u8()? {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Brace,
                        2 => Delimiter::Bracket,
                        3 => Delimiter::None,
                        _ => return Err("bad delimiter"),
                    };
                    let span = self.span()?;
                    let n = self.u32()?;
                    stack.push(DecodeFrame::new(Some((delimiter, span)), n));
                    continue;
                }
                TAG_IDENT => {
                    let raw = self.u8()? != 0;
                    let span = self.span()?;
                    let text = self.text()?;
                    TokenTree::Ident(if raw { Ident::new_raw(text, span) } else { Ident::new(text, span) })
                }
                TAG_PUNCT => {
                    let ch = self.u8()? as char;
                    let spacing = if self.u8()? != 0 { Spacing::Joint } else { Spacing::Alone };
                    let span = self.span()?;
                    let mut p = Punct::new(ch, spacing);
                    p.set_span(span);
                    TokenTree::Punct(p)
                }
                TAG_LITERAL => {
                    let span = self.span()?;
                    let text = self.text()?;
                    let mut l = Literal::from_str(text).map_err(|_| "literal text does not lex")?;
                    l.set_span(span);
                    TokenTree::Literal(l)
                }
                TAG_BYTE_STRING => {
                    let span = self.span()?;
                    let mut l = Literal::byte_string(self.blob()?);
                    l.set_span(span);
                    TokenTree::Literal(l)
                }
                TAG_INPUT_TREE => {
                    let index = self.u32()?;
                    self.input_tree(index)?.clone()
                }
                TAG_TEXT => {
                    // Lexed at the call site, which is every token's span.
                    let k = self.u32()? as usize;
                    let run = match self.runs.get(k) {
                        Some(TokenTree::Group(g)) => g.stream(),
                        _ => return Err("text run out of range"),
                    };
                    let top = stack.last_mut().unwrap();
                    top.flush();
                    top.parts.push(run);
                    continue;
                }
                _ => return Err("bad tag"),
            };
            stack.last_mut().unwrap().trees.push(tree);
        }
    }
}
