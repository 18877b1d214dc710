//! Nothing here: the crate exists for its tests, which compile the fixtures
//! under tests/ui/ against the SDK and its macros.
