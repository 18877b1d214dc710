// An error enum without variants decodes through matches of one diverging
// arm; its conversions still pass `deny(warnings)`.
#![deny(warnings)]
use tovaran_sdk::{contracterror, Error, InvokeError};

#[contracterror]
#[derive(Copy, Clone)]
pub enum Never {}

pub fn decode(e: Error, i: InvokeError) -> bool {
    <Never as std::convert::TryFrom<Error>>::try_from(e).is_err()
        && <Never as std::convert::TryFrom<&InvokeError>>::try_from(&i).is_err()
}
