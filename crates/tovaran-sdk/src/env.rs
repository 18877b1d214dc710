//! `Env`: a handle to the in-memory host. Cheap to clone; clones share the
//! host's object store.

use std::cell::RefCell;
use std::rc::Rc;

#[derive(Default)]
pub(crate) struct Store {
    pub(crate) strings: Vec<String>,
}

#[derive(Clone, Default)]
pub struct Env {
    pub(crate) store: Rc<RefCell<Store>>,
}

impl Env {
    pub fn new() -> Env {
        Env::default()
    }
}
