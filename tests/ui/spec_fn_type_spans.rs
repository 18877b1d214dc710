// Each argument and result type that has no spec type is reported at the
// part at fault, in parameter order, then the result; names over their
// bounds are reported after the types, at the argument and at the name.
// expect-error 22:18: generics unsupported on user-defined types in contract functions
// expect-error 23:12: incorrect number of generic arguments, expect two for Map<K, V>
// expect-error 24:19: number too large to fit in target type
// expect-error 25:24: unsupported type
// expect-error 26:10: unsupported type
// expect-error 32:9: argument name too long, max length 30 characters
// expect-error 31:8: contract function name is too long: 33, max is 32
use tovaran_sdk::{contractspecfn, Env};

pub struct Contract;
pub struct BytesN<const N: u64>;
pub struct Map<K>(K);
pub struct MyType<T>(T);

#[contractspecfn(name = "Contract", export = false)]
pub trait Types {
    fn f(
        env: Env,
        a: MyType<u32>,
        b: Map<u32>,
        c: BytesN<4294967296>,
        d: Result<u32, &'static str>,
    ) -> [u8; 4];
}

#[contractspecfn(name = "Contract", export = false)]
pub trait Names {
    fn function_name_of_thirty_three_bts(
        argument_name_of_thirty_one_byt: u32,
    );
}
