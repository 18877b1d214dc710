// Argument errors of the meta macro, each at its own span; a missing field
// is reported at the call.
// expect-error 7:1: Missing field `val`
// expect-error 8:37: Duplicate field `key`
// expect-error 8:48: Unknown field: `foo`
use tovaran_sdk::contractmeta;
contractmeta!(key = "a");
contractmeta!(val = "v", key = "k", key = "x", foo = 1);
