//! A contract that uses every macro of the library and every shape of
//! contract type. scripts/wasm-roundtrip builds it for wasm32 and imports the
//! module back in examples/roundtrip-importer, whose tests call it through
//! the imported client against this crate's host build.

use tovaran_sdk::{
    contract, contracterror, contractimpl, contractmeta, contractmetabuiltin, contracttype,
    symbol_short, Address, Bytes, BytesN, Env, Map, String, Symbol, Vec,
};

contractmetabuiltin!();
contractmeta!(key = "Description", val = "A contract that uses every macro");

/// A point on the plane.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Point {
    /// Across.
    pub x: i64,
    /// Up.
    pub y: i64,
}

/// A number and its name.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Pair(pub u32, pub Symbol);

/// Colours, by their codes.
#[contracttype]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum Color {
    Red = 1,
    Green = 2,
    Blue = 0x10,
}

/// Shapes of every case form.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum Shape {
    Empty,
    Dot(Point),
    Line(Point, Point),
    Tagged(Pair, Color),
}

/// A type that belongs to a named library: importers alias it.
#[contracttype(lib = "roundtrip_contract")]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Stamp {
    pub at: u64,
    pub by: Address,
}

/// What can go wrong.
#[contracterror]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum Fault {
    Negative = 1,
    TooBig = 2,
}

/// Kept private: no spec entry.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
struct Hidden {
    n: u32,
}

#[contract]
pub struct Calc;

#[contractimpl]
impl Calc {
    /// Adds two numbers.
    pub fn add(a: u32, b: u32) -> u32 {
        a + b
    }

    pub fn checked_sub(_env: Env, a: i64, b: i64) -> Result<i64, Fault> {
        let d = a - b;
        if d < 0 {
            Err(Fault::Negative)
        } else if d > 1_000_000 {
            Err(Fault::TooBig)
        } else {
            Ok(d)
        }
    }

    pub fn hello(env: Env, to: Symbol) -> Vec<Symbol> {
        tovaran_sdk::vec![&env, symbol_short!("Hello"), to]
    }

    pub fn reverse_shapes(env: &Env, shapes: Vec<Shape>) -> Vec<Shape> {
        let mut out = Vec::new(env);
        let items: std::vec::Vec<Shape> = shapes.iter().collect();
        for s in items.into_iter().rev() {
            out.push_back(s);
        }
        out
    }

    pub fn paint(env: Env, names: Vec<Symbol>, color: Color) -> Map<Symbol, Color> {
        let mut m = Map::new(&env);
        for n in names.iter() {
            m.set(n, color);
        }
        m
    }

    pub fn stamp(_env: Env, at: u64, by: Address) -> Stamp {
        Stamp { at, by }
    }

    pub fn echo_all(
        _env: Env,
        s: String,
        b: Bytes,
        h: BytesN<32>,
        o: Option<u32>,
        t: (u32, bool),
    ) -> (String, Bytes, BytesN<32>, Option<u32>, (u32, bool)) {
        (s, b, h, o, t)
    }

    pub fn a_function_with_a_long_name() -> u32 {
        let _ = Hidden { n: 0 };
        // Names the SDK as `crate`, which the `Symbol` import above serves.
        let _xfer: Symbol = tovaran_sdk::internal_symbol_short!("xfer");
        7
    }
}

pub trait Describe {
    fn describe(env: Env, p: Point) -> Pair;
    fn mirror(p: Point) -> Point;
}

#[contractimpl]
impl Describe for Calc {
    fn describe(_env: Env, p: Point) -> Pair {
        Pair((p.x + p.y) as u32, symbol_short!("sum"))
    }

    fn mirror(p: Point) -> Point {
        Point { x: p.y, y: p.x }
    }
}

/// The meta statics, which are private to the crate, for the round trip's
/// check of the module's meta section.
pub fn meta_statics() -> [&'static [u8]; 3] {
    [&__CONTRACT_KEY_7273766572, &__CONTRACT_KEY_727373646b766572, &__CONTRACT_KEY_4465736372697074696f6e]
}
