// Only exported types get a spec static: private and `pub(crate)` ones do
// not, and the argument overrides the visibility.
// expect-error 24:5: cannot find value `__SPEC_XDR_TYPE_PRIVATE` in this scope
// expect-error 24:37: cannot find value `__SPEC_XDR_TYPE_CRATE` in this scope
// expect-error 24:67: cannot find value `__SPEC_XDR_TYPE_QUIET` in this scope
use tovaran_sdk::contracttype;

#[contracttype]
struct Private {
    a: u32,
}

#[contracttype]
pub(crate) struct Crate {
    a: u32,
}

#[contracttype(export = false)]
pub struct Quiet {
    a: u32,
}

pub fn spec() -> usize {
    __SPEC_XDR_TYPE_PRIVATE.len() + __SPEC_XDR_TYPE_CRATE.len() + __SPEC_XDR_TYPE_QUIET.len()
}
