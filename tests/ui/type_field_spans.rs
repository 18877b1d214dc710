// A field type that has no conversion is reported at that type, once for
// decoding and once for encoding, in struct fields, tuple fields and the
// values of a union's variant alike.
// expect-error 16:12: the trait bound `usize: TryFromVal<Env, Val>` is not satisfied
// expect-error 18:12: the trait bound `f64: TryFromVal<Env, Val>` is not satisfied
// expect-error 16:12: the trait bound `Val: TryFromVal<Env, usize>` is not satisfied
// expect-error 18:12: the trait bound `Val: TryFromVal<Env, f64>` is not satisfied
// expect-error 22:31: the trait bound `usize: TryFromVal<Env, Val>` is not satisfied
// expect-error 22:31: the trait bound `Val: TryFromVal<Env, usize>` is not satisfied
// expect-error 27:16: the trait bound `f64: TryFromVal<Env, Val>` is not satisfied
// expect-error 27:16: the trait bound `Val: TryFromVal<Env, f64>` is not satisfied
use tovaran_sdk::contracttype;

#[contracttype]
pub struct Named {
    pub a: usize,
    pub b: u32,
    pub c: f64,
}

#[contracttype]
pub struct Tuple(pub u32, pub usize);

#[contracttype]
pub enum Union {
    Empty,
    Value(u32, f64),
}
