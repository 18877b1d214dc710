// A type name too long for the spec is quoted in its debug form: the
// combining mark that ends it shows as an escape, as `{:?}` writes it.
// expect-error 9:19: Udt name "Naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaax\u{301}" cannot be used in XDR spec: xdr value max length exceeded
use tovaran_sdk::contracttype;

pub struct Naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaax́;

#[contracttype]
pub struct Holder(Naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaax́);
