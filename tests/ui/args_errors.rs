// Argument errors of the attribute macros, each at the token it is about and
// in the order found; an attribute whose arguments fail leaves no item
// behind: a second definition of the same name is no duplicate.
// expect-error 29:16: Unknown field: `exprt`. Did you mean `export`?
// expect-error 34:16: Unknown field: `path`
// expect-error 38:16: Unknown field: `crate`. Did you mean `crate_path`?
// expect-error 42:30: Duplicate field `name`
// expect-error 46:1: Missing field `name`
// expect-error 50:1: Missing field `name`
// expect-error 54:25: Unexpected type `path`
// expect-error 58:29: Unknown literal value `1x`
// expect-error 62:25: Unknown literal value `no`
// expect-error 66:25: Unexpected type `int`
// expect-error 70:16: Unexpected meta-item format `literal`
// expect-error 70:27: Unexpected type `int`
// expect-error 74:18: Unknown field: `nme`. Did you mean `name`?
// expect-error 74:1: Missing field `name`
// expect-error 78:16: expected identifier or literal
// expect-error 82:31: expected `,`
// expect-error 86:18: Unexpected meta-item format `word`
// expect-error 90:18: Unexpected meta-item format `list`
// expect-error 94:25: Unexpected type `bool`
// expect-error 98:29: Duplicate field `impl_only`
// expect-error 98:1: Missing field `name`
use tovaran_sdk::{contractclient, contractimpl, contractspecfn, contracttype};

pub struct S;

#[contracttype(exprt = false)]
pub struct Misspelt;
pub struct Misspelt;

// The similarity of `path` to `crate_path` is too low for a suggestion.
#[contractimpl(path = x)]
impl S {}

// `crate` is close enough to `crate_path`.
#[contractimpl(crate = x)]
impl S {}

// The second item is reported; its value is not decoded.
#[contractclient(name = "A", name = 5)]
pub trait Twice {}

// A boolean given alone is true; the missing name is at the attribute.
#[contractclient(impl_only)]
pub trait Unnamed {}

// An optional field given, the required one not.
#[contractspecfn(export = false)]
pub trait NoName {}

// The type must be written inside a string literal.
#[contractspecfn(name = MyContract)]
pub trait BareName {}

// A string that holds no path.
#[contractimpl(crate_path = "1x")]
impl S {}

// A string boolean other than "true" or "false".
#[contracttype(export = "no")]
pub struct Answer;

// An integer is no boolean.
#[contracttype(export = 1)]
pub struct Number;

// A literal item, then a value error, in item order.
#[contracttype("x", lib = 5)]
pub struct Two;

// An unknown key comes before the missing field.
#[contractclient(nme = "C")]
pub trait Misnamed {}

// A token that cannot start an item.
#[contractimpl(-1)]
impl S {}

// Two values without a comma between them.
#[contractimpl(crate_path = a b)]
impl S {}

// A string field given as a word.
#[contractclient(name)]
pub trait WordName {}

// A string field given as a list.
#[contractclient(name("C"))]
pub trait ListName {}

// A boolean literal where a string is expected.
#[contractclient(name = true)]
pub trait BoolName {}

// A repeated boolean, then the missing name.
#[contractclient(impl_only, impl_only = false)]
pub trait TwiceOnly {}
