#!/usr/bin/env python3
"""The helper of scripts/bench-expand: writes the benchmark's crates, then
reads what the timed runs left behind and prints the table.

    bench.py generate DIR ROOT N...   write one workspace per variant into DIR
    bench.py report DIR               print the tables from DIR/results
    bench.py self-test                check the parsers on small fixtures

Every variant compiles the same items: N contract types of six fields and
one impl block of N methods, on a contract struct. Only the attributes on
them change, so the difference in expand_crate between two variants is the
difference between their macros.
"""

import re
import statistics
import sys
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Optional


@dataclass(frozen=True)
class Variant:
    name: str
    # Where the three attributes come from: None for the crate without
    # macros, "ours" for the SDK's, else a reference crate in benches/expand/.
    macros: Optional[str]
    # The opt-level of proc macros and their dependencies, when not cargo's
    # default (0).
    macro_opt_level: Optional[int] = None


# The order is the order of the columns and of the runs within a round.
VARIANTS = [
    Variant("none", None),
    Variant("noop", "noop"),
    Variant("walk", "walk"),
    Variant("syn-O0", "syn"),
    Variant("syn-O3", "syn", macro_opt_level=3),
    Variant("ours", "ours"),
    # The same with the bridge crate optimised, as the README suggests to
    # contract authors; the aims are set on cargo's default, `ours`.
    Variant("ours-O3", "ours", macro_opt_level=3),
]
# The variants whose bridge writes TOVARAN_TIMINGS.
OURS = [v.name for v in VARIANTS if v.macros == "ours"]

# The fields of a line the bridge appends to the file named by
# TOVARAN_TIMINGS, one line per macro call.
TIMING_FIELDS = [
    "macro_index", "input_token_trees", "rust_encode_ns", "core_decode_ns",
    "core_parse_ns", "core_generate_ns", "core_encode_ns", "rust_rebuild_ns",
]
CORE_FIELDS = ["core_decode_ns", "core_parse_ns", "core_generate_ns", "core_encode_ns"]
INSIDE_FIELDS = ["rust_encode_ns"] + CORE_FIELDS + ["rust_rebuild_ns"]


# ---------------------------------------------------------------- generate

def contract_type(i, attrs):
    return f"""
/// Record {i} of the benchmark.
{attrs}#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Record{i} {{
    pub id: u32,
    pub owner: Address,
    pub amount: i128,
    pub name: Symbol,
    pub stamp: u64,
    pub tags: Vec<u32>,
}}
"""


def method(i):
    return f"""
    /// Moves record {i} forward by `n` steps on behalf of `by`.
    /// Returns the record as it is afterwards.
    pub fn update{i}(env: Env, rec: Record{i}, by: Address, n: u32) -> Record{i} {{
        let mut out = rec.clone();
        let before = rec.stamp;
        if n > {i % 10} {{
            out.id = out.id.wrapping_add(n);
        }} else {{
            out.id = n * 2 + 1;
        }}
        out.amount = out.amount + (n as i128) * 3 - 1;
        out.stamp = out.stamp.wrapping_add(u64::from(n));
        assert!(out.stamp >= before, "record {i} went back in time");
        let level = match out.amount {{
            a if a < 0 => 0u32,
            0 => 1,
            1..=999 => 2,
            _ => 3,
        }};
        out.id ^= level << (n % 3);
        let mut tags = Vec::new(&env);
        for k in 0..n.min(4) {{
            tags.push_back(k + out.id);
        }}
        out.tags = tags;
        if out.tags.len() > 2 && out.amount != 0 {{
            out.amount = out.amount.saturating_mul(2);
        }}
        out.owner = by;
        out.name = rec.name;
        out
    }}
"""


def crate_source(n, variant):
    def attr(name):
        return f"#[{name}]\n" if variant.macros else ""

    head = "//! Written by scripts/bench-expand; every run writes it anew.\n"
    head += "#![allow(dead_code)]\n\n"
    head += "use tovaran_sdk::{Address, Env, Symbol, Vec};\n"
    if variant.macros:
        origin = "tovaran_sdk" if variant.macros == "ours" else "bench_macros"
        head += f"use {origin}::{{contract, contractimpl, contracttype}};\n"
    types = "".join(contract_type(i, attr("contracttype")) for i in range(n))
    methods = "".join(method(i) for i in range(n))
    contract = f"\n{attr('contract')}pub struct Bench;\n\n{attr('contractimpl')}impl Bench {{{methods}}}\n"
    return head + types + contract


def package_name(variant, n):
    return f"bench-{variant.name.lower()}-n{n}"


def crate_manifest(n, variant, root):
    # The stand-in SDK gives the types the methods use; only ours needs its
    # macros.
    sdk_features = "" if variant.macros == "ours" else ", default-features = false"
    deps = f'tovaran-sdk = {{ path = "{root}/crates/tovaran-sdk"{sdk_features} }}\n'
    if variant.macros not in (None, "ours"):
        crate = f"expand-{variant.macros}"
        deps += f'bench-macros = {{ package = "{crate}", path = "{root}/benches/expand/{variant.macros}" }}\n'
    return f"""[package]
name = "{package_name(variant, n)}"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
path = "src/lib.rs"

[dependencies]
{deps}"""


def workspace_manifest(ns, variant):
    members = ", ".join(f'"n{n}"' for n in ns)
    text = f"""# Written by scripts/bench-expand.
[workspace]
members = [{members}]
resolver = "2"

[profile.dev]
incremental = false
"""
    if variant.macro_opt_level is not None:
        text += f"""
# Proc macros are built with the build-override settings.
[profile.dev.build-override]
opt-level = {variant.macro_opt_level}
"""
    return text


def write_if_changed(path, text):
    # An unchanged file keeps its time stamp, so cargo keeps what it built.
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def generate(out_dir, root, ns):
    for variant in VARIANTS:
        ws = out_dir / f"ws-{variant.name}"
        write_if_changed(ws / "Cargo.toml", workspace_manifest(ns, variant))
        for n in ns:
            write_if_changed(ws / f"n{n}" / "Cargo.toml", crate_manifest(n, variant, root))
            write_if_changed(ws / f"n{n}" / "src" / "lib.rs", crate_source(n, variant))


# ---------------------------------------------------------------- parse

class BenchError(Exception):
    pass


EXPAND_LINE = re.compile(r"^time:\s+([0-9.]+);.*\sexpand_crate$")


def expand_crate_seconds(log_path):
    """The expand_crate figure of one `-Z time-passes` log."""
    found = [float(m.group(1)) for line in Path(log_path).read_text().splitlines()
             if (m := EXPAND_LINE.match(line.rstrip()))]
    if len(found) != 1:
        raise BenchError(f"{log_path}: expected one expand_crate line of -Z time-passes, found {len(found)}")
    return found[0]


def read_timings(path):
    """Sums one run's TOVARAN_TIMINGS file over every macro call, nested
    crossings included: a dict of field sums plus "calls", or None when the
    file is empty (the bridge has no timing hook)."""
    sums = {field: 0 for field in TIMING_FIELDS[1:]}
    calls = 0
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip():
            continue
        words = line.split()
        if len(words) != len(TIMING_FIELDS) or not all(w.isdigit() for w in words):
            raise BenchError(f"{path}:{number}: expected {len(TIMING_FIELDS)} integers "
                             f"({' '.join(TIMING_FIELDS)}), found {line!r}")
        for field, word in zip(TIMING_FIELDS[1:], words[1:]):
            sums[field] += int(word)
        calls += 1
    if calls == 0:
        return None
    sums["calls"] = calls
    return sums


def read_tree_count(path):
    """The walking attribute appends one count per call; the crate's input
    trees are their sum."""
    return sum(int(line) for line in Path(path).read_text().split())


# ---------------------------------------------------------------- report

RUN_NAME = re.compile(r"^(?P<variant>[\w-]+)-n(?P<n>\d+)-r(?P<round>\d+)\.log$")


def collect(results):
    """expand[n][variant] = [seconds per round]; timings[variant][n] = [sums
    per round] for our variants (empty when the hook wrote nothing);
    trees[n]."""
    expand, timings, trees = {}, {v: {} for v in OURS}, {}
    for log in sorted(results.glob("*.log")):
        m = RUN_NAME.match(log.name)
        if not m:
            continue
        n, variant = int(m["n"]), m["variant"]
        expand.setdefault(n, {}).setdefault(variant, []).append(expand_crate_seconds(log))
        if variant in OURS:
            sums = read_timings(log.with_suffix(".timings"))
            if sums is not None:
                timings[variant].setdefault(n, []).append(sums)
    for n in expand:
        trees[n] = read_tree_count(results / f"trees-n{n}.txt")
    return expand, timings, trees


def inside_macros(runs, trees):
    """The medians over rounds of the time inside our macros, in µs per
    input token tree of the crate, by part and in all; None without runs."""
    if not runs:
        return None

    def per_tree(ns_of_run):
        return median([ns_of_run(r) for r in runs]) / 1e3 / trees

    row = {field: per_tree(lambda r: r[field]) for field in INSIDE_FIELDS}
    row["core"] = per_tree(lambda r: sum(r[f] for f in CORE_FIELDS))
    row["total"] = per_tree(lambda r: sum(r[f] for f in INSIDE_FIELDS))
    row["calls"] = median([r["calls"] for r in runs])
    row["trees sent"] = median([r["input_token_trees"] for r in runs])
    return row


def median(values):
    return statistics.median(values) if values else None


def fmt(value, width, digits=2):
    return f"{'n/a':>{width}}" if value is None else f"{value:>{width}.{digits}f}"


def spread(values):
    values = [v for v in values if v is not None]
    return max(values) / min(values) if len(values) >= 2 and min(values) > 0 else None


def report(out_dir, out=sys.stdout):
    results = out_dir / "results"
    expand, timings, trees = collect(results)
    if not expand:
        raise BenchError(f"{results}: no runs to report")
    ns = sorted(expand)
    names = [v.name for v in VARIANTS]
    rounds = max(len(runs) for by_variant in expand.values() for runs in by_variant.values())
    w = lambda *parts: print(*parts, file=out)

    med = {n: {v: median(expand[n].get(v, [])) for v in names} for n in ns}
    # Per input token tree, above the crate without macros, in µs.
    above = {n: {v: (None if med[n][v] is None or med[n]["none"] is None
                     else (med[n][v] - med[n]["none"]) * 1e6 / trees[n])
                 for v in names} for n in ns}
    inside_of = {v: {n: inside_macros(timings[v].get(n, []), trees[n]) for n in ns} for v in OURS}
    inside = inside_of["ours"]

    w(f"expand_crate of -Z time-passes, median of {rounds} interleaved round(s)")
    w()
    w("input token trees the attributes receive (counted by the walking attribute):")
    w("  " + "   ".join(f"N={n}: {trees[n]:,}" for n in ns))
    w()
    w("expand_crate (ms)")
    w(f"{'N':>6}" + "".join(f"{v:>9}" for v in names))
    for n in ns:
        w(f"{n:>6}" + "".join(fmt(None if med[n][v] is None else med[n][v] * 1e3, 9, 0) for v in names))
    # A shared machine's load shows here first; more rounds steady the medians.
    noisiest = max(((spread(runs), v, n) for n in ns for v, runs in expand[n].items()
                    if spread(runs) is not None), default=None)
    if noisiest:
        w(f"  (largest spread between rounds: {noisiest[0]:.1f}x, {noisiest[1]} at N={noisiest[2]})")
    w()
    w("expand_crate above the crate without macros, µs per input token tree;")
    w("'inside' is the time inside our macros (TOVARAN_TIMINGS), every crossing summed;")
    w("ours-O3 is ours with the bridge crate built at opt-level 3")
    inside_heads = ["inside" if v == "ours" else f"in {v}" for v in OURS]
    w(f"{'N':>6}" + "".join(f"{v:>9}" for v in names[1:]) + "".join(f"{h:>11}" for h in inside_heads))
    for n in ns:
        w(f"{n:>6}" + "".join(fmt(above[n][v], 9) for v in names[1:])
          + "".join(fmt(None if inside_of[v][n] is None else inside_of[v][n]["total"], 11) for v in OURS))
    heads = [("calls", "calls"), ("trees sent", "trees sent"), ("rust enc", "rust_encode_ns"),
             ("c++ dec", "core_decode_ns"), ("parse", "core_parse_ns"), ("generate", "core_generate_ns"),
             ("c++ enc", "core_encode_ns"), ("c++ all", "core"), ("rebuild", "rust_rebuild_ns"),
             ("inside", "total")]
    for v in OURS:
        w()
        w(f"time inside our macros ({v}), µs per input token tree (crate's input trees), "
          "summed over every crossing")
        w(f"{'N':>6}" + "".join(f"{h:>11}" for h, _ in heads))
        for n in ns:
            row = inside_of[v][n]
            if row is None:
                w(f"{n:>6}" + f"{'n/a':>11}" * len(heads) + "   (TOVARAN_TIMINGS stayed empty: no timing hook)")
                continue
            cells = [f"{row['calls']:>11.0f}", f"{row['trees sent']:>11,.0f}"]
            cells += [fmt(row[key], 11) for _, key in heads[2:]]
            w(f"{n:>6}" + "".join(cells))
    w()
    w("ratios (the aims in brackets)")

    def ratio(a, b):
        return None if a is None or b is None or b <= 0 else a / b

    def per_n(label, values, aim):
        w(f"  {label:<62}" + "".join(f"  N={n}: {fmt(values[n], 5)}" for n in ns) + f"   [{aim}]")

    total = {n: None if inside[n] is None else inside[n]["total"] for n in ns}
    syn3_inside = {n: None if above[n]["syn-O3"] is None or above[n]["noop"] is None
                   else above[n]["syn-O3"] - above[n]["noop"] for n in ns}
    per_n("ours inside macros / syn-O3 inside its macro (syn-O3 - noop)",
          {n: ratio(total[n], syn3_inside[n]) for n in ns}, "<= 1")
    per_n("ours inside macros / syn-O3 above no macros",
          {n: ratio(total[n], above[n]["syn-O3"]) for n in ns}, "<= 1")
    total_o3 = {n: None if inside_of["ours-O3"][n] is None else inside_of["ours-O3"][n]["total"]
                for n in ns}
    per_n("ours-O3 inside macros / syn-O3 above no macros",
          {n: ratio(total_o3[n], above[n]["syn-O3"]) for n in ns}, "for reference")
    per_n("expand_crate above no macros: ours / syn-O0",
          {n: ratio(above[n]["ours"], above[n]["syn-O0"]) for n in ns}, "<= 1.2 at N=50, 200")
    w(f"  {'flatness of ours over N, largest / smallest per tree:':<62}"
      f"  inside macros {fmt(spread(total.values()), 5)}"
      f"   expand_crate {fmt(spread(above[n]['ours'] for n in ns), 5)}   [inside <= 1.2]")


# ---------------------------------------------------------------- self-test

TIME_PASSES_LOG = """\
   Compiling bench-ours-n50 v0.0.0
time:   0.000; rss:   37MB ->   38MB (   +1MB)\tparse_crate
time:   0.151; rss:   44MB ->   92MB (  +48MB)\texpand_crate
time:   0.150; rss:   44MB ->   92MB (  +48MB)\tmacro_expand_crate
time:   0.412; rss:   28MB ->  157MB ( +129MB)\ttotal
"""


class SelfTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())

    def file(self, name, text):
        path = self.dir / name
        path.write_text(text)
        return path

    def test_expand_crate_is_read_from_its_own_line_only(self):
        self.assertEqual(expand_crate_seconds(self.file("a.log", TIME_PASSES_LOG)), 0.151)
        without = TIME_PASSES_LOG.replace("\texpand_crate\n", "\tresolve_crate\n")
        with self.assertRaisesRegex(BenchError, "found 0"):
            expand_crate_seconds(self.file("b.log", without))

    def test_timings_sum_every_crossing(self):
        # contractimpl, then the two attributes it emits, then a type.
        text = ("4 1000 10 20 30 40 50 60\n"
                "10 900 1 2 3 4 5 6\n"
                "11 900 1 2 3 4 5 6\n"
                "7 60 100 200 300 400 500 600\n")
        sums = read_timings(self.file("t", text))
        self.assertEqual(sums["calls"], 4)
        self.assertEqual(sums["input_token_trees"], 2860)
        self.assertEqual([sums[f] for f in INSIDE_FIELDS], [112, 224, 336, 448, 560, 672])

    def test_timings_without_the_hook_or_malformed(self):
        self.assertIsNone(read_timings(self.file("empty", "")))
        for bad in ["1 2 3 4 5 6 7\n", "1 2 3 4 5 6 7 8 9\n", "1 2 3 4 5 6 7 -8\n", "1 2 3 x 5 6 7 8\n"]:
            with self.assertRaisesRegex(BenchError, r"t:2: expected 8 integers"):
                read_timings(self.file("t", "1 2 3 4 5 6 7 8\n" + bad))

    def report_of_one_round(self, timings):
        """The report of a round at N=50 with 1000 input trees, whose
        expand_crate is 10 ms without macros and 1 ms more per µs below."""
        results = self.dir / "results"
        results.mkdir()
        (results / "trees-n50.txt").write_text("600\n400\n")
        for name, seconds in [("none", 0.010), ("noop", 0.011), ("walk", 0.012),
                              ("syn-O0", 0.015), ("syn-O3", 0.013), ("ours", 0.020),
                              ("ours-O3", 0.018)]:
            (results / f"{name}-n50-r1.log").write_text(
                TIME_PASSES_LOG.replace("0.151", f"{seconds:.3f}"))
        (results / "ours-n50-r1.timings").write_text(timings)
        # The optimised bridge: the first crossing's encoding takes no time.
        (results / "ours-O3-n50-r1.timings").write_text(timings.replace(" 500000 100000", " 0 100000", 1))
        out = self.dir / "out.txt"
        with out.open("w") as stream:
            report(self.dir, stream)
        return out.read_text()

    def test_report_without_the_hook_prints_na_for_the_split(self):
        text = self.report_of_one_round("")
        self.assertIn("N=50: 1,000", text)
        # ours: (20 ms - 10 ms) / 1000 trees = 10 µs per tree; syn-O0 5 µs.
        self.assertRegex(text, r"\n +50 +1\.00 +2\.00 +5\.00 +3\.00 +10\.00 +8\.00 +n/a +n/a\n")
        self.assertIn("no timing hook", text)
        self.assertRegex(text, r"ours / syn-O0 +N=50:  2\.00")
        self.assertRegex(text, r"inside its macro .*N=50:   n/a")

    def test_report_with_the_hook_splits_per_tree(self):
        # 4 ms inside in all over two crossings: 4 µs per input tree.
        text = self.report_of_one_round("4 1000 500000 100000 200000 300000 400000 500000\n"
                                        "9 1000 500000 100000 200000 300000 400000 500000\n")
        self.assertRegex(text, r"\n +50 +1\.00 +2\.00 +5\.00 +3\.00 +10\.00 +8\.00 +4\.00 +3\.50\n")
        self.assertRegex(text, r"\(ours\),.*\n.*\n +50 +2 +2,000 +1\.00 +0\.20 +0\.40 +0\.60 +0\.80 +2\.00 +1\.00 +4\.00\n")
        self.assertRegex(text, r"\(ours-O3\),.*\n.*\n +50 +2 +2,000 +0\.50 +0\.20 +0\.40 +0\.60 +0\.80 +2\.00 +1\.00 +3\.50\n")
        # syn-O3 spends 3 - 1 = 2 µs per tree inside its macro.
        self.assertRegex(text, r"inside its macro .*N=50:  2\.00")
        self.assertRegex(text, r"ours inside macros / syn-O3 above no macros +N=50:  1\.33")
        self.assertRegex(text, r"ours-O3 inside macros / syn-O3 above no macros +N=50:  1\.17")


def main(argv):
    if len(argv) >= 4 and argv[1] == "generate":
        generate(Path(argv[2]), Path(argv[3]).resolve(), [int(n) for n in argv[4:]])
    elif len(argv) == 3 and argv[1] == "report":
        report(Path(argv[2]))
    elif len(argv) == 2 and argv[1] == "self-test":
        unittest.main(argv=[argv[0]], verbosity=1)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except BenchError as error:
        sys.exit(f"bench-expand: {error}")
