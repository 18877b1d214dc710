// A contract function may bind its parameters as it likes; the client's
// parameter is the name alone, so neither `mut` nor `ref` reaches it and its
// methods pass `deny(warnings)`.
#![deny(warnings)]
use tovaran_sdk::{contract, contractimpl, contracttype, Env};

#[contracttype]
#[derive(Clone)]
pub struct Point {
    pub x: u32,
    pub y: u32,
}

#[contract]
pub struct Mover;

#[contractimpl]
impl Mover {
    pub fn shift(mut p: Point, by: u32) -> Point {
        p.x += by;
        p
    }
    pub fn peek(env: Env, ref p: Point) -> u32 {
        let _ = env;
        p.y
    }
    pub fn grow(ref mut p: Point, mut by: u32) -> u32 {
        by += 1;
        p.x += by;
        p.x
    }
}

pub fn call(client: &MoverClient<'_>, p: &Point) -> u32 {
    client.shift(p, &1).x + client.peek(p) + client.grow(p, &2)
}
