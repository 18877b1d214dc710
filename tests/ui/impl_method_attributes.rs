// Every kind of attribute a contract method may carry. The method keeps
// them all; its wrapper module, spec entry and client methods carry only
// those valid on them and meaning the same there, so the crate builds
// without a warning. A method that `cfg` removes takes its generated items
// with it: the items defined below under their names would clash otherwise.
#![deny(warnings)]

use tovaran_sdk::{contract, contractimpl, Env};

#[contract]
pub struct Con;

#[contractimpl]
impl Con {
    /// Documented, which every generated item repeats.
    #[inline]
    pub fn inlined(a: u32) -> u32 {
        a
    }
    #[inline(always)]
    pub fn always(a: u32) -> u32 {
        a
    }
    #[cfg_attr(all(), inline(always))]
    pub fn conditionally_inlined(a: u32) -> u32 {
        a
    }
    #[cfg_attr(all(), inline, allow(unused_variables), doc = "Kept.")]
    pub fn mixed(a: u32, b: u32) -> u32 {
        a
    }
    #[cfg_attr(all(), unsafe(export_name = "conditional_symbol"))]
    pub fn conditionally_renamed(a: u32) -> u32 {
        a
    }
    #[cfg_attr(all(), cfg_attr(all(), track_caller))]
    pub fn nested(a: u32) -> u32 {
        a
    }
    #[track_caller]
    pub fn tracked(a: u32) -> u32 {
        a
    }
    #[must_use]
    pub fn used(a: u32) -> u32 {
        a
    }
    #[cold]
    pub fn cold(a: u32) -> u32 {
        a
    }
    #[deprecated(note = "use `used`")]
    pub fn old(a: u32) -> u32 {
        a
    }
    #[expect(unused_variables)]
    pub fn expected(a: u32, b: u32) -> u32 {
        a
    }
    #[allow(unused_variables)]
    #[warn(unused_mut)]
    #[deny(unused_assignments)]
    #[forbid(unused_parens)]
    pub fn lints(env: Env, a: u32, b: u32) -> u32 {
        a
    }
    // The generated items allow these inside; a forbid copied as it is
    // would make that an error.
    #[forbid(deprecated, clippy::too_many_arguments)]
    pub fn forbidding(a: u32, b: u32) -> u32 {
        a + b
    }
    #[unsafe(no_mangle)]
    pub fn unmangled(a: u32) -> u32 {
        a
    }
    #[unsafe(export_name = "renamed_symbol")]
    pub fn renamed(a: u32) -> u32 {
        a
    }
    #[unsafe(link_section = ".text.placed")]
    pub fn placed(a: u32) -> u32 {
        a
    }
    #[cfg(any())]
    pub fn gone(a: u32) -> u32 {
        a
    }
    #[cfg_attr(any(), inline)]
    #[cfg(all())]
    pub fn kept(a: u32) -> u32 {
        a
    }
}

// Taken by the user: only a generated `gone` could clash with them.
pub mod __gone {}
pub static __SPEC_XDR_FN_GONE: u32 = 0;
impl Con {
    pub const fn spec_xdr_gone() {}
}
impl<'a> ConClient<'a> {
    pub fn gone(&self) {}
    pub fn try_gone(&self) {}
}

pub fn calls(client: &ConClient<'_>) -> u32 {
    let _ = __SPEC_XDR_FN_KEPT;
    client.used(&1) + client.kept(&2) + client.tracked(&3) + client.mixed(&4, &5)
}
