// An error enum without variants decodes through matches of one diverging
// arm; its conversions still pass `deny(warnings)`.
#![deny(warnings)]
use tovaran_sdk::{contracterror, Error, InvokeError};

#[contracterror]
#[derive(Copy, Clone)]
pub enum Never {}

pub fn decode(e: Error, i: InvokeError) -> bool {
    Never::try_from(e).is_err() && Never::try_from(&i).is_err()
}
