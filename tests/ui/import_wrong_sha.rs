// A wrong digest is reported at the `sha256` value, before the file is
// looked at as a module: this one is none.
// expect-error 8:14: sha256 does not match, expected: 28dd49fc454ce6c154728d389c063e75b08129cd4526ba262689315394c56b88
// expect-error 13:18: sha256 does not match, expected: 5a281cfd5fac2d7c1d382b2663b7eac6e8ffd698ad1876da434f28461a15dd1a

tovaran_sdk::contractimport!(
    file = "../../tests/ui/data/not_wasm.wasm",
    sha256 = "0000000000000000000000000000000000000000000000000000000000000000"
);
mod upper {
    tovaran_sdk::contractimport!(
        file = "../../tests/ui/data/point.wasm",
        sha256 = "5A281CFD5FAC2D7C1D382B2663B7EAC6E8FFD698AD1876DA434F28461A15DD1A"
    );
}
