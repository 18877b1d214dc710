//! `unwrap_optimized`: unwrapping where a failure can only mean the caller
//! broke the contract's interface, so the call is to stop.

pub trait UnwrapOptimized {
    type Output;
    fn unwrap_optimized(self) -> Self::Output;
}

impl<T> UnwrapOptimized for Option<T> {
    type Output = T;
    fn unwrap_optimized(self) -> T {
        match self {
            Some(t) => t,
            None => panic!("unwrap_optimized on None"),
        }
    }
}

impl<T, E> UnwrapOptimized for Result<T, E> {
    type Output = T;
    fn unwrap_optimized(self) -> T {
        match self {
            Ok(t) => t,
            Err(_) => panic!("unwrap_optimized on Err"),
        }
    }
}
