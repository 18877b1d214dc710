//! Contract types end to end: values of every shape of type cross `Val` on
//! the stand-in SDK's in-memory host and come back equal, values of the
//! wrong shape fail with `ConversionError`, error enums convert to and from
//! `Error` and `InvokeError`, the spec statics of exported types hold the
//! XDR bytes of their entries, and a contract takes and returns the types
//! through its client, its error enum coming back from the `try_` methods.

// The contract's exported wrappers are functions that only a WebAssembly
// host calls.
#![allow(dead_code, improper_ctypes_definitions)]

use tovaran_sdk::xdr::{ScErrorCode, ScErrorType};
use tovaran_sdk::{
    contract, contracterror, contractimpl, contracttype, symbol_short, Address, ConversionError,
    Env, Error, IntoVal, InvokeError, Map, Symbol, TryFromVal, TryIntoVal, Val, Vec,
};

// ---------------------------------------------------------------- types ----

/// A place.
#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Point {
    /// Declared first, sorted last.
    pub y: i64,
    pub x: i64,
}

#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Pair(pub u32, pub Symbol);

#[contracttype(lib = "levels")]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Level {
    Low = 1,
    /// The most.
    High = 0x10,
}

#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub enum Shape {
    Empty,
    Single(Pair),
    Leveled(Pair, Level),
}

#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Drawing {
    pub title: Symbol,
    pub shapes: Vec<Shape>,
    pub origin: Point,
    pub owner: Option<Address>,
}

#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Empty {}

#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Nothing();

#[contracterror]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Fail {
    Short = 1,
    Overflow = 7,
}

#[contracterror]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum NoFail {}

// Exported by argument although private, and the other way round.
#[contracttype(export = true)]
#[derive(Debug, Clone, PartialEq, Eq)]
struct Forced {
    a: u32,
}

#[contracttype(export = false)]
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Quiet {
    a: u32,
}

// Not exported: too many fields for a spec entry is no problem then.
#[contracttype]
#[derive(Debug, Clone, PartialEq, Eq)]
pub(crate) struct Wide {
    f00: u32, f01: u32, f02: u32, f03: u32, f04: u32, f05: u32, f06: u32, f07: u32, f08: u32,
    f09: u32, f10: u32, f11: u32, f12: u32, f13: u32, f14: u32, f15: u32, f16: u32, f17: u32,
    f18: u32, f19: u32, f20: u32, f21: u32, f22: u32, f23: u32, f24: u32, f25: u32, f26: u32,
    f27: u32, f28: u32, f29: u32, f30: u32, f31: u32, f32: u32, f33: u32, f34: u32, f35: u32,
    f36: u32, f37: u32, f38: u32, f39: u32, f40: u32,
}

// A crate path other than the default reaches the same SDK.
mod elsewhere {
    pub use tovaran_sdk as sdk;
}

#[contracttype(crate_path = "elsewhere::sdk")]
#[derive(Debug, Clone, PartialEq, Eq)]
pub enum Routed {
    A(u32),
    B,
}

// ------------------------------------------------------------- helpers ----

fn round_trip<T>(env: &Env, value: &T) -> T
where
    T: TryFromVal<Env, Val, Error = ConversionError> + TryIntoVal<Env, Val>,
    <T as TryIntoVal<Env, Val>>::Error: core::fmt::Debug,
{
    let val: Val = value.try_into_val(env).unwrap();
    T::try_from_val(env, &val).unwrap()
}

fn decode<T: TryFromVal<Env, Val, Error = ConversionError>>(env: &Env, val: Val) -> Result<T, ConversionError> {
    T::try_from_val(env, &val)
}

fn map_val(env: &Env, entries: &[(&str, Val)]) -> Val {
    let mut map: Map<Symbol, Val> = Map::new(env);
    for (k, v) in entries {
        map.set(Symbol::new(env, k), *v);
    }
    map.into_val(env)
}

fn vec_val(env: &Env, items: &[Val]) -> Val {
    let mut vec: Vec<Val> = Vec::new(env);
    for v in items {
        vec.push_back(*v);
    }
    vec.into_val(env)
}

fn sym(env: &Env, s: &str) -> Val {
    Symbol::new(env, s).into_val(env)
}

fn u(v: u32) -> Val {
    v.into()
}

// ---------------------------------------------------------- round trips ----

#[test]
fn every_shape_round_trips_through_val() {
    let env = Env::default();
    let pair = Pair(3, symbol_short!("three"));
    assert_eq!(round_trip(&env, &Point { y: -2, x: 9 }), Point { y: -2, x: 9 });
    assert_eq!(round_trip(&env, &pair), pair);
    assert_eq!(round_trip(&env, &Level::Low), Level::Low);
    assert_eq!(round_trip(&env, &Level::High), Level::High);
    for shape in [Shape::Empty, Shape::Single(pair.clone()), Shape::Leveled(pair.clone(), Level::High)] {
        assert_eq!(round_trip(&env, &shape), shape);
    }
    assert_eq!(round_trip(&env, &Empty {}), Empty {});
    assert_eq!(round_trip(&env, &Nothing()), Nothing());
    assert_eq!(round_trip(&env, &Forced { a: 1 }), Forced { a: 1 });
    assert_eq!(round_trip(&env, &Quiet { a: 2 }), Quiet { a: 2 });
    assert_eq!(round_trip(&env, &Routed::A(5)), Routed::A(5));
    assert_eq!(round_trip(&env, &Routed::B), Routed::B);
    let wide = Wide {
        f00: 0, f01: 1, f02: 2, f03: 3, f04: 4, f05: 5, f06: 6, f07: 7, f08: 8, f09: 9, f10: 10,
        f11: 11, f12: 12, f13: 13, f14: 14, f15: 15, f16: 16, f17: 17, f18: 18, f19: 19, f20: 20,
        f21: 21, f22: 22, f23: 23, f24: 24, f25: 25, f26: 26, f27: 27, f28: 28, f29: 29, f30: 30,
        f31: 31, f32: 32, f33: 33, f34: 34, f35: 35, f36: 36, f37: 37, f38: 38, f39: 39, f40: 40,
    };
    assert_eq!(round_trip(&env, &wide), wide);
}

#[test]
fn nested_values_round_trip() {
    let env = Env::default();
    let mut shapes = Vec::new(&env);
    shapes.push_back(Shape::Leveled(Pair(1, symbol_short!("a")), Level::Low));
    shapes.push_back(Shape::Empty);
    shapes.push_back(Shape::Single(Pair(2, Symbol::new(&env, "a_long_symbol_name"))));
    let drawing = Drawing {
        title: symbol_short!("sketch"),
        shapes,
        origin: Point { y: 4, x: -4 },
        owner: Some(Address::generate(&env)),
    };
    assert_eq!(round_trip(&env, &drawing), drawing);
    let unowned = Drawing { owner: None, shapes: Vec::new(&env), ..drawing };
    assert_eq!(round_trip(&env, &unowned), unowned);
}

// The value forms: a map under the field names, a vector in field order, a
// vector led by the case symbol, the discriminant as u32.
#[test]
fn values_have_the_documented_forms() {
    let env = Env::default();
    let point: Val = Point { y: 2, x: 1 }.into_val(&env);
    let want = map_val(&env, &[("x", 1i64.into_val(&env)), ("y", 2i64.into_val(&env))]);
    assert_eq!(Map::<Symbol, i64>::try_from_val(&env, &point).unwrap(),
               Map::<Symbol, i64>::try_from_val(&env, &want).unwrap());

    let pair: Val = Pair(7, symbol_short!("s")).into_val(&env);
    let items = Vec::<Val>::try_from_val(&env, &pair).unwrap();
    assert_eq!(items.len(), 2);
    assert_eq!(u32::try_from_val(&env, &items.get(0).unwrap()).unwrap(), 7);

    let shape: Val = Shape::Leveled(Pair(7, symbol_short!("s")), Level::High).into_val(&env);
    let items = Vec::<Val>::try_from_val(&env, &shape).unwrap();
    assert_eq!(items.len(), 3);
    assert_eq!(Symbol::try_from_val(&env, &items.get(0).unwrap()).unwrap(), symbol_short!("Leveled"));
    assert_eq!(u32::try_from_val(&env, &items.get(2).unwrap()).unwrap(), 16);

    let empty: Val = Shape::Empty.into_val(&env);
    assert_eq!(Vec::<Val>::try_from_val(&env, &empty).unwrap().len(), 1);

    let level: Val = Level::High.into_val(&env);
    assert_eq!(u32::try_from_val(&env, &level).unwrap(), 16);
}

// -------------------------------------------------------- wrong shapes ----

#[test]
fn values_of_the_wrong_shape_fail_to_decode() {
    let env = Env::default();
    let s = sym(&env, "s");
    let one = 1i64.into_val(&env);
    let pair = Pair(1, symbol_short!("p")).into_val(&env);

    // Named-field structs.
    assert!(decode::<Point>(&env, map_val(&env, &[("x", one), ("y", one)])).is_ok());
    assert_eq!(decode::<Point>(&env, map_val(&env, &[("x", one)])), Err(ConversionError));
    assert_eq!(decode::<Point>(&env, map_val(&env, &[("x", one), ("z", one)])), Err(ConversionError));
    assert_eq!(decode::<Point>(&env, map_val(&env, &[("x", one), ("y", s)])), Err(ConversionError));
    assert_eq!(decode::<Point>(&env, vec_val(&env, &[one, one])), Err(ConversionError));
    assert_eq!(decode::<Point>(&env, u(1)), Err(ConversionError));

    // Tuple structs: one element too many or too few.
    assert!(decode::<Pair>(&env, vec_val(&env, &[u(1), s])).is_ok());
    assert_eq!(decode::<Pair>(&env, vec_val(&env, &[u(1), s, s])), Err(ConversionError));
    assert_eq!(decode::<Pair>(&env, vec_val(&env, &[u(1)])), Err(ConversionError));
    assert_eq!(decode::<Pair>(&env, vec_val(&env, &[s, u(1)])), Err(ConversionError));
    assert_eq!(decode::<Nothing>(&env, vec_val(&env, &[u(1)])), Err(ConversionError));
    assert_eq!(decode::<Pair>(&env, map_val(&env, &[("0", u(1))])), Err(ConversionError));

    // Unions: unknown case, values too many or too few, no case at all.
    let empty = sym(&env, "Empty");
    let single = sym(&env, "Single");
    let leveled = sym(&env, "Leveled");
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[empty])), Ok(Shape::Empty));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[sym(&env, "Square")])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[sym(&env, "empty")])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[empty, u(1)])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[single])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[single, pair, pair])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[leveled, pair])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[leveled, pair, u(1), u(1)])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[leveled, pair, u(2)])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, vec_val(&env, &[u(0)])), Err(ConversionError));
    assert_eq!(decode::<Shape>(&env, empty), Err(ConversionError));

    // Integer enums: only case values decode.
    assert_eq!(decode::<Level>(&env, u(1)), Ok(Level::Low));
    assert_eq!(decode::<Level>(&env, u(16)), Ok(Level::High));
    for bad in [0u32, 2, 15, 17, u32::MAX] {
        assert_eq!(decode::<Level>(&env, u(bad)), Err(ConversionError), "{}", bad);
    }
    assert_eq!(decode::<Level>(&env, s), Err(ConversionError));

    // A nested failure fails the whole value.
    let bad_shape = vec_val(&env, &[leveled, pair, u(3)]);
    let drawing = map_val(&env, &[
        ("origin", Point { y: 0, x: 0 }.into_val(&env)),
        ("owner", ().into()),
        ("shapes", vec_val(&env, &[bad_shape])),
        ("title", s),
    ]);
    assert_eq!(decode::<Drawing>(&env, drawing), Err(ConversionError));
}

// --------------------------------------------------------- error enums ----

#[test]
fn error_enums_convert_to_and_from_errors() {
    let env = Env::default();
    for (fail, code) in [(Fail::Short, 1u32), (Fail::Overflow, 7)] {
        let error: Error = fail.into();
        assert_eq!(error, Error::from_contract_error(code));
        assert_eq!(Error::from(&fail), error);
        assert_eq!(Fail::try_from(error), Ok(fail));
        assert_eq!(Fail::try_from(&error), Ok(fail));

        let invoke: InvokeError = fail.into();
        assert_eq!(invoke, InvokeError::Contract(code));
        assert_eq!(InvokeError::from(&fail), invoke);
        assert_eq!(Fail::try_from(invoke), Ok(fail));
        assert_eq!(Fail::try_from(&invoke), Ok(fail));

        assert_eq!(round_trip(&env, &fail), fail);
        let val: Val = fail.into_val(&env);
        assert_eq!(Error::try_from_val(&env, &val).unwrap(), error);
    }
}

#[test]
fn errors_that_are_no_case_come_back_unchanged() {
    let env = Env::default();
    let unknown = Error::from_contract_error(2);
    let host = Error::from_type_and_code(ScErrorType::Value, ScErrorCode::InvalidInput);
    let host_with_case_code = Error::from_type_and_code(ScErrorType::Storage, ScErrorCode::IndexBounds);
    assert_eq!(Fail::try_from(unknown), Err(unknown));
    assert_eq!(Fail::try_from(&host), Err(host));
    assert_eq!(Fail::try_from(host_with_case_code), Err(host_with_case_code));
    assert_eq!(NoFail::try_from(Error::from_contract_error(1)), Err(Error::from_contract_error(1)));

    assert_eq!(Fail::try_from(InvokeError::Abort), Err(InvokeError::Abort));
    assert_eq!(Fail::try_from(&InvokeError::Abort), Err(InvokeError::Abort));
    assert_eq!(Fail::try_from(InvokeError::Contract(3)), Err(InvokeError::Contract(3)));
    assert_eq!(NoFail::try_from(InvokeError::Contract(1)), Err(InvokeError::Contract(1)));

    assert_eq!(decode::<Fail>(&env, unknown.into()), Err(ConversionError));
    assert_eq!(decode::<Fail>(&env, host.into()), Err(ConversionError));
    assert_eq!(decode::<Fail>(&env, u(1)), Err(ConversionError));
    assert_eq!(decode::<NoFail>(&env, Error::from_contract_error(0).into()), Err(ConversionError));
}

// ---------------------------------------------------------- spec bytes ----

/// The XDR rules, written out again: 4-byte big-endian integers, strings as
/// their length, bytes and zero padding, vectors as their count and items.
struct Xdr(std::vec::Vec<u8>);

impl Xdr {
    fn new() -> Xdr {
        Xdr(std::vec::Vec::new())
    }
    fn u32(mut self, v: u32) -> Xdr {
        self.0.extend_from_slice(&v.to_be_bytes());
        self
    }
    fn str(mut self, s: &str) -> Xdr {
        self = self.u32(s.len() as u32);
        self.0.extend_from_slice(s.as_bytes());
        while self.0.len() % 4 != 0 {
            self.0.push(0);
        }
        self
    }
    fn raw(mut self, other: Xdr) -> Xdr {
        self.0.extend(other.0);
        self
    }
}

// Entry kinds and type codes.
const UDT_STRUCT: u32 = 1;
const UDT_UNION: u32 = 2;
const UDT_ENUM: u32 = 3;
const UDT_ERROR_ENUM: u32 = 4;
const CASE_VOID: u32 = 0;
const CASE_TUPLE: u32 = 1;
const TY_U32: u32 = 4;
const TY_I64: u32 = 7;
const TY_SYMBOL: u32 = 17;
const TY_ADDRESS: u32 = 19;
const TY_OPTION: u32 = 1000;
const TY_VEC: u32 = 1002;
const TY_UDT: u32 = 2000;

fn udt(name: &str) -> Xdr {
    Xdr::new().u32(TY_UDT).str(name)
}

#[test]
fn spec_statics_hold_the_encoded_entries() {
    let point = Xdr::new()
        .u32(UDT_STRUCT).str("A place.").str("").str("Point")
        .u32(2)
        .str("").str("x").u32(TY_I64)
        .str("Declared first, sorted last.").str("y").u32(TY_I64);
    assert_eq!(__SPEC_XDR_TYPE_POINT.to_vec(), point.0);
    assert_eq!(Point::spec_xdr().to_vec(), point.0);

    let pair = Xdr::new()
        .u32(UDT_STRUCT).str("").str("").str("Pair")
        .u32(2)
        .str("").str("0").u32(TY_U32)
        .str("").str("1").u32(TY_SYMBOL);
    assert_eq!(__SPEC_XDR_TYPE_PAIR.to_vec(), pair.0);

    let level = Xdr::new()
        .u32(UDT_ENUM).str("").str("levels").str("Level")
        .u32(2)
        .str("").str("Low").u32(1)
        .str("The most.").str("High").u32(16);
    assert_eq!(__SPEC_XDR_TYPE_LEVEL.to_vec(), level.0);

    let shape = Xdr::new()
        .u32(UDT_UNION).str("").str("").str("Shape")
        .u32(3)
        .u32(CASE_VOID).str("").str("Empty")
        .u32(CASE_TUPLE).str("").str("Single").u32(1).raw(udt("Pair"))
        .u32(CASE_TUPLE).str("").str("Leveled").u32(2).raw(udt("Pair")).raw(udt("Level"));
    assert_eq!(__SPEC_XDR_TYPE_SHAPE.to_vec(), shape.0);

    // Fields by the bytes of their names: origin, owner, shapes, title.
    let drawing = Xdr::new()
        .u32(UDT_STRUCT).str("").str("").str("Drawing")
        .u32(4)
        .str("").str("origin").raw(udt("Point"))
        .str("").str("owner").u32(TY_OPTION).u32(TY_ADDRESS)
        .str("").str("shapes").u32(TY_VEC).raw(udt("Shape"))
        .str("").str("title").u32(TY_SYMBOL);
    assert_eq!(__SPEC_XDR_TYPE_DRAWING.to_vec(), drawing.0);

    let fail = Xdr::new()
        .u32(UDT_ERROR_ENUM).str("").str("").str("Fail")
        .u32(2)
        .str("").str("Short").u32(1)
        .str("").str("Overflow").u32(7);
    assert_eq!(__SPEC_XDR_TYPE_FAIL.to_vec(), fail.0);

    let no_fail = Xdr::new().u32(UDT_ERROR_ENUM).str("").str("").str("NoFail").u32(0);
    assert_eq!(__SPEC_XDR_TYPE_NOFAIL.to_vec(), no_fail.0);

    let empty = Xdr::new().u32(UDT_STRUCT).str("").str("").str("Empty").u32(0);
    assert_eq!(__SPEC_XDR_TYPE_EMPTY.to_vec(), empty.0);

    let forced = Xdr::new()
        .u32(UDT_STRUCT).str("").str("").str("Forced")
        .u32(1).str("").str("a").u32(TY_U32);
    assert_eq!(__SPEC_XDR_TYPE_FORCED.to_vec(), forced.0);

    let routed = Xdr::new()
        .u32(UDT_UNION).str("").str("").str("Routed")
        .u32(2)
        .u32(CASE_TUPLE).str("").str("A").u32(1).u32(TY_U32)
        .u32(CASE_VOID).str("").str("B");
    assert_eq!(__SPEC_XDR_TYPE_ROUTED.to_vec(), routed.0);
}

// ------------------------------------------------------------ contract ----

#[contract]
pub struct Geometry;

#[contractimpl]
impl Geometry {
    pub fn mirror(point: Point) -> Point {
        Point { y: point.x, x: point.y }
    }

    /// The shapes of a drawing at one level.
    pub fn at_level(env: Env, drawing: Drawing, level: Level) -> Vec<Pair> {
        let mut out = Vec::new(&env);
        for shape in drawing.shapes.iter() {
            if let Shape::Leveled(pair, l) = shape {
                if l == level {
                    out.push_back(pair);
                }
            }
        }
        out
    }

    pub fn first(shapes: Vec<Shape>) -> Result<Shape, Fail> {
        shapes.get(0).ok_or(Fail::Short)
    }

    pub fn checked(level: Level) -> Result<Level, Fail> {
        match level {
            Level::Low => Err(Fail::Overflow),
            Level::High => Ok(Level::High),
        }
    }

    pub fn broken() -> Result<u32, Fail> {
        panic!("broken")
    }
}

#[allow(deprecated)]
fn geometry(env: &Env, func: &str, args: &[Val]) -> Val {
    match (func, args) {
        ("mirror", &[a]) => __mirror::invoke_raw(env.clone(), a),
        ("at_level", &[a, b]) => __at_level::invoke_raw(env.clone(), a, b),
        ("first", &[a]) => __first::invoke_raw(env.clone(), a),
        ("checked", &[a]) => __checked::invoke_raw(env.clone(), a),
        ("broken", &[]) => __broken::invoke_raw(env.clone()),
        _ => panic!("no function {} taking {} arguments", func, args.len()),
    }
}

#[test]
fn a_contract_takes_and_returns_the_types() {
    let env = Env::default();
    let c = GeometryClient::new(&env, &env.register(geometry));
    assert_eq!(c.mirror(&Point { y: 1, x: 2 }), Point { y: 2, x: 1 });

    let mut shapes = Vec::new(&env);
    shapes.push_back(Shape::Leveled(Pair(1, symbol_short!("low")), Level::Low));
    shapes.push_back(Shape::Empty);
    shapes.push_back(Shape::Leveled(Pair(2, symbol_short!("high")), Level::High));
    shapes.push_back(Shape::Leveled(Pair(3, symbol_short!("low")), Level::Low));
    let drawing = Drawing { title: symbol_short!("d"), shapes: shapes.clone(), origin: Point { y: 0, x: 0 }, owner: None };
    let mut low = Vec::new(&env);
    low.push_back(Pair(1, symbol_short!("low")));
    low.push_back(Pair(3, symbol_short!("low")));
    assert_eq!(c.at_level(&drawing, &Level::Low), low);
    assert_eq!(c.first(&shapes), shapes.get(0).unwrap());
    assert_eq!(c.try_checked(&Level::High), Ok(Ok(Level::High)));
}

#[test]
fn the_error_enum_comes_back_through_the_try_methods() {
    let env = Env::default();
    let c = GeometryClient::new(&env, &env.register(geometry));
    assert_eq!(c.try_first(&Vec::new(&env)), Err(Ok(Fail::Short)));
    assert_eq!(c.try_checked(&Level::Low), Err(Ok(Fail::Overflow)));
    // A contract that panics has aborted: no case of the error enum takes that.
    assert_eq!(c.try_broken(), Err(Err(InvokeError::Abort)));
}
