//! An example contract built through the macros: a greeting, a counter kept
//! in the caller's hands, and a type of its own.

use tovaran_sdk::{contract, contracterror, contractimpl, contractmeta, contracttype, symbol_short, vec, Env, Symbol, Vec};

contractmeta!(key = "Description", val = "Says hello");

/// A greeting and how often it was said.
#[contracttype]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Greeting {
    pub to: Symbol,
    pub count: u32,
}

#[contracterror]
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum HelloError {
    TooMany = 1,
}

#[contract]
pub struct HelloContract;

#[contractimpl]
impl HelloContract {
    /// Says hello to `to`.
    pub fn hello(env: Env, to: Symbol) -> Vec<Symbol> {
        vec![&env, symbol_short!("Hello"), to]
    }

    /// The next greeting after `last`, up to ten.
    pub fn again(_env: Env, last: Greeting) -> Result<Greeting, HelloError> {
        if last.count >= 10 {
            return Err(HelloError::TooMany);
        }
        Ok(Greeting { to: last.to, count: last.count + 1 })
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[allow(deprecated)]
    fn dispatch(env: &Env, name: &str, args: &[tovaran_sdk::Val]) -> tovaran_sdk::Val {
        match name {
            "hello" => __hello::invoke_raw(env.clone(), args[0]),
            "again" => __again::invoke_raw(env.clone(), args[0]),
            other => panic!("no function {}", other),
        }
    }

    #[test]
    fn greets_through_the_client() {
        let env = Env::default();
        let client = HelloContractClient::new(&env, &env.register(dispatch));
        let words = client.hello(&symbol_short!("world"));
        assert_eq!(words.get(1), Some(symbol_short!("world")));
        let g = Greeting { to: symbol_short!("world"), count: 10 };
        assert_eq!(client.try_again(&g), Err(Ok(HelloError::TooMany)));
        assert_eq!(client.again(&Greeting { count: 1, ..g }).count, 2);
    }
}
