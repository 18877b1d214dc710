//! The wire between rustc's token streams and the C++ core.
//!
//! Input: a u32 count of streams (1 for function-like macros, 2 for attribute
//! macros: arguments, then item), each a u32 count of trees followed by the
//! trees. Every input tree gets a pre-order index; the span handle of tree i
//! is i + 1, and handle 0 is the call site. Output trees name spans by handle
//! and may name a whole input tree by index, which goes back unchanged.
//!
//! All integers are little-endian u32.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::str::FromStr;

const TAG_GROUP: u8 = 0;
const TAG_IDENT: u8 = 1;
const TAG_PUNCT: u8 = 2;
const TAG_LITERAL: u8 = 3;
const TAG_BYTE_STRING: u8 = 4;
const TAG_INPUT_TREE: u8 = 5;

const STATUS_OK: i32 = 0;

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
    let mut encoder = Encoder { bytes: Vec::new(), trees: Vec::new() };
    let streams: Vec<TokenStream> = match args {
        Some(args) => vec![args, item],
        None => vec![item],
    };
    encoder.u32(streams.len() as u32);
    for stream in streams {
        encoder.stream(stream);
    }

    let mut out = Buffer { ptr: std::ptr::null_mut(), len: 0 };
    let status = unsafe { tovaran_expand(macro_index, encoder.bytes.as_ptr(), encoder.bytes.len(), &mut out) };
    let bytes = if out.ptr.is_null() {
        Vec::new()
    } else {
        let v = unsafe { std::slice::from_raw_parts(out.ptr, out.len) }.to_vec();
        unsafe { tovaran_free(out) };
        v
    };
    if status != STATUS_OK {
        // The expansion fails: rustc reports the panic's message at the call.
        panic!("{}", String::from_utf8_lossy(&bytes));
    }
    let mut decoder = Decoder { bytes: &bytes, pos: 0, trees: &encoder.trees };
    match decoder.stream() {
        Ok(stream) => stream,
        Err(what) => panic!("internal error: malformed output from the macro core: {}", what),
    }
}

struct Encoder {
    bytes: Vec<u8>,
    trees: Vec<TokenTree>,
}

impl Encoder {
    fn u32(&mut self, v: u32) {
        self.bytes.extend_from_slice(&v.to_le_bytes());
    }

    fn text(&mut self, s: &str) {
        self.u32(s.len() as u32);
        self.bytes.extend_from_slice(s.as_bytes());
    }

    fn stream(&mut self, stream: TokenStream) {
        let trees: Vec<TokenTree> = stream.into_iter().collect();
        self.u32(trees.len() as u32);
        for tree in trees {
            self.tree(tree);
        }
    }

    fn tree(&mut self, tree: TokenTree) {
        self.trees.push(tree.clone());
        match tree {
            TokenTree::Group(g) => {
                self.bytes.push(TAG_GROUP);
                self.bytes.push(match g.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                });
                self.stream(g.stream());
            }
            TokenTree::Ident(i) => {
                self.bytes.push(TAG_IDENT);
                let s = i.to_string();
                match s.strip_prefix("r#") {
                    Some(rest) => {
                        self.bytes.push(1);
                        self.text(rest);
                    }
                    None => {
                        self.bytes.push(0);
                        self.text(&s);
                    }
                }
            }
            TokenTree::Punct(p) => {
                self.bytes.push(TAG_PUNCT);
                self.bytes.push(p.as_char() as u8);
                self.bytes.push(if p.spacing() == Spacing::Joint { 1 } else { 0 });
            }
            TokenTree::Literal(l) => {
                self.bytes.push(TAG_LITERAL);
                self.text(&l.to_string());
            }
        }
    }
}

struct Decoder<'a> {
    bytes: &'a [u8],
    pos: usize,
    trees: &'a [TokenTree],
}

impl<'a> Decoder<'a> {
    fn u8(&mut self) -> Result<u8, &'static str> {
        let b = *self.bytes.get(self.pos).ok_or("truncated")?;
        self.pos += 1;
        Ok(b)
    }

    fn u32(&mut self) -> Result<u32, &'static str> {
        let b = self.bytes.get(self.pos..self.pos + 4).ok_or("truncated")?;
        self.pos += 4;
        Ok(u32::from_le_bytes([b[0], b[1], b[2], b[3]]))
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

    fn span(&mut self) -> Result<Span, &'static str> {
        match self.u32()? {
            0 => Ok(Span::call_site()),
            h => Ok(self.trees.get(h as usize - 1).ok_or("span handle out of range")?.span()),
        }
    }

    fn stream(&mut self) -> Result<TokenStream, &'static str> {
        let n = self.u32()?;
        let mut out = Vec::new();
        for _ in 0..n {
            out.push(self.tree()?);
        }
        Ok(out.into_iter().collect())
    }

    fn tree(&mut self) -> Result<TokenTree, &'static str> {
        match self.u8()? {
            TAG_GROUP => {
                let delimiter = match self.u8()? {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    _ => return Err("bad delimiter"),
                };
                let span = self.span()?;
                let mut g = Group::new(delimiter, self.stream()?);
                g.set_span(span);
                Ok(TokenTree::Group(g))
            }
            TAG_IDENT => {
                let raw = self.u8()? != 0;
                let span = self.span()?;
                let text = self.text()?;
                Ok(TokenTree::Ident(if raw { Ident::new_raw(text, span) } else { Ident::new(text, span) }))
            }
            TAG_PUNCT => {
                let ch = self.u8()? as char;
                let spacing = if self.u8()? != 0 { Spacing::Joint } else { Spacing::Alone };
                let span = self.span()?;
                let mut p = Punct::new(ch, spacing);
                p.set_span(span);
                Ok(TokenTree::Punct(p))
            }
            TAG_LITERAL => {
                let span = self.span()?;
                let text = self.text()?;
                let mut l = Literal::from_str(text).map_err(|_| "literal text does not lex")?;
                l.set_span(span);
                Ok(TokenTree::Literal(l))
            }
            TAG_BYTE_STRING => {
                let span = self.span()?;
                let mut l = Literal::byte_string(self.blob()?);
                l.set_span(span);
                Ok(TokenTree::Literal(l))
            }
            TAG_INPUT_TREE => {
                let index = self.u32()? as usize;
                Ok(self.trees.get(index).ok_or("input tree index out of range")?.clone())
            }
            _ => Err("bad tag"),
        }
    }
}
