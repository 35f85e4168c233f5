"""The contenders' part of docs/performance.md, for bench_report.py.

RESULTS_DIR, beside qv_bench's JSON, holds what scripts/bench gathered about the contenders:
contenders-TARGET.json from `qv_contenders outputs` (the texts of a few values and the
comparison of every value's text with the engine's) and callgrind-TARGET/ with one callgrind
dump per contender from `qv_contenders passes` (a pass over the 10,000 values).
"""
import glob
import json
import math
import os
import re

VALUES_PER_PASS = 10000
DOUBLE_BYTES = 8

# With the spreadsheet display bit set, each of these cached formats costs at most this much
# more than with it clear.
RULES_BOUND = 1.1
RULE_CODES = ["#,##0.00", "0.00", "General", "#,##0.00;(#,##0.00)"]

# Where a peer does a comparable job, the engine is no slower: (our case, peer, bound).
PEER_TARGETS = [
    ("Rules/engine/0.00E+00", "Peers/fmt_{:.2e}", 1.0),
    ("Rules/engine/General", "Peers/fmt_{}", 1.0),
    ("Rules/spreadsheet/General", "Peers/fmt_{}", 1.0),
    ("Rules/engine/yyyy-mm-dd hh:mm", "Peers/strftime_gmtime_r", 1.0),
]

RULE_LABELS = {"engine": "engine rules", "spreadsheet": "spreadsheet display"}

# qv_bench's cases that are not contenders, by the contender that makes the same call and whose
# dump counts it.
CACHED_PREFIX = "FormatNumber/cached/"
COUNTED_AS = {"Reference/to_chars_fixed_2": "Peers/to_chars_fixed_2"}

# How far apart two sides' figures a call must be to tell in the time of a call of some 100 ns.
# Instructions: the spread of the times between runs on the shared machine is some 10 %.  A
# mispredicted branch costs some 15 to 20 cycles on a current core and an L1 data miss served by
# the second level some 10 to 15: half an event a call is 2 or 3 ns, within that spread.  A miss
# of the last level goes to memory, some 200 cycles: one call in twenty is as much.
INSTRUCTIONS_APART = 1.1
MISPREDICTIONS_APART = 0.5
L1_MISSES_APART = 0.5
LL_MISSES_APART = 0.05


def fmt_ns(v):
    return f"{v:.1f}" if v < 1000 else f"{v:,.0f}"


def fmt_events(v):
    """Events a call: whole numbers from ten on, fractions below."""
    if v is None:
        return "-"
    return f"{v:,.0f}" if v >= 10 else f"{v:.1f}" if v >= 1 else f"{v:.2f}"


def cache_geometry(description):
    """ "49152 B, 64 B, 12-way associative" -> (49152, 64, 12), or None."""
    m = re.match(r"(\d+) B, (\d+) B, (\d+)-way", description or "")
    return tuple(int(g) for g in m.groups()) if m else None


def cache_size(description):
    """ "49152 B, 64 B, 12-way associative" -> "48 KiB 12-way" """
    geometry = cache_geometry(description)
    if not geometry:
        return description or "?"
    size, _, ways = geometry
    shown = f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"
    return f"{shown} {ways}-way"


# The figures read from each callgrind dump, a call each, and the events that add up to them.
# Without --branch-sim and --cache-sim (an older results folder) the dump holds Ir alone and the
# other figures are missing.
FIGURES = {
    "instructions": ("Ir",),
    "mispredicted": ("Bcm", "Bim"),  # conditional and indirect branches mispredicted
    "accesses": ("Dr", "Dw"),  # data reads and writes: accesses, not bytes
    "l1_misses": ("D1mr", "D1mw"),
    "ll_misses": ("DLmr", "DLmw"),
}

# Where a call's events go, by the object file and function that run them: the engine's own
# code against the host's services it calls (digit generation, the cache of compiled formats,
# the options through the context's callback) and the benchmark's loop around the call.
PARTS = [
    ("engine", "engine (`libqv_fmt`)"),
    ("digits", "digit generation (`UTecvt`)"),
    ("cache", "format cache (`UTCacheRetrieve`)"),
    ("options", "options (`DAGetOption`, the context's callback)"),
    ("host", "other host services"),
    ("harness", "benchmark loop and the rest"),
]
HOST_PARTS = ("digits", "cache", "options", "host")

# A cost line starts with its position: a number, a difference from the last one, or "*".
COST_LINE = re.compile(r"[0-9+*-]")
# An object or function named in the dump: "ob=(3) /usr/lib/libc.so.6", later "ob=(3)" alone;
# "cob=" and "cfn=" name the callee of the next "calls=" line.
NAME_RECORD = re.compile(r"(c?)(ob|fn)=(?:\((\d+)\))?\s*(.*)$")


def part_of(obj, fn, program):
    """The part of PARTS that an object file and function belong to; None for a system library
    (the C library, the loader, libm, libgcc, the peers' libraries), whose cost counts with its
    caller."""
    base = os.path.basename(obj or "")
    if base.startswith("libqv_fmt"):
        return "engine"
    if base.startswith("libqv_ut"):
        return "cache" if fn.startswith("UTCache") else "digits"
    if base.startswith("libqv_da") or "answerOption" in fn:
        return "options"
    if base.startswith("libqv_"):
        return "host"
    if base == program:
        return "harness"
    return None


class Dump:
    """One callgrind dump: the contender it counts, its totals and its costs by part."""

    def __init__(self, path):
        self.name = None
        self.events = []
        self.totals = []
        self.caches = {}  # "D1" -> "49152 B, 64 B, 12-way associative"
        self.parts = {}  # part -> [cost of each event]
        program = None
        names = {"ob": {}, "fn": {}}
        positions = 1
        obj = fn = callee_obj = None
        call_pending = False
        with open(path, errors="replace") as f:
            for line in f:
                if COST_LINE.match(line):
                    costs = [int(x) for x in line.split()[positions:]]
                    part = part_of(obj, fn, program)
                    if call_pending:
                        # The inclusive cost of a call: a system library's work counts with the
                        # engine's or host's code that called it; a call into our own code is
                        # counted there.  The harness is what remains of the totals, as the
                        # entry code of the C library calls back into it.
                        call_pending = False
                        if part not in (None, "harness") and \
                                part_of(callee_obj, "", program) is None:
                            self.add(part, costs)
                        callee_obj = None
                    elif part not in (None, "harness"):
                        self.add(part, costs)
                    continue
                m = NAME_RECORD.match(line.rstrip("\n"))
                if m:
                    callee, kind, number, text = m.groups()
                    key = number or text
                    if text:
                        names[kind][key] = text
                    value = names[kind].get(key, text)
                    if kind == "ob":
                        if callee:
                            callee_obj = value
                        else:
                            obj = value
                    elif not callee:
                        fn = value
                    continue
                if line.startswith("calls="):
                    call_pending = True
                    callee_obj = callee_obj or obj
                elif line.startswith("positions:"):
                    positions = len(line.split()) - 1
                elif line.startswith("events:"):
                    self.events = line.split()[1:]
                elif line.startswith("totals:"):
                    self.totals = [int(x) for x in line.split()[1:]]
                elif line.startswith("cmd:"):
                    program = os.path.basename(line.split()[1]) if line.split()[1:] else None
                else:
                    m = re.match(r"desc: Trigger: Client Request: (.*)$", line)
                    if m:
                        self.name = m.group(1).strip()
                    m = re.match(r"desc: (I1|D1|LL) cache: (.+)$", line)
                    if m:
                        self.caches[m.group(1)] = m.group(2).strip()

    def add(self, part, costs):
        have = self.parts.setdefault(part, [0] * len(self.events))
        for i, c in enumerate(costs[:len(have)]):
            have[i] += c

    def figure(self, costs, which):
        """A figure of FIGURES a call from a vector of event costs, or None if not counted."""
        events = FIGURES[which]
        if not all(e in self.events for e in events):
            return None
        padded = costs + [0] * (len(self.events) - len(costs))
        return sum(padded[self.events.index(e)] for e in events) / VALUES_PER_PASS

    def figures(self):
        return {which: self.figure(self.totals, which) for which in FIGURES}

    def part_figure(self, part, which):
        if part == "harness":
            total = self.figure(self.totals, which)
            if total is None:
                return None
            return total - sum(self.part_figure(p, which) for p, _ in PARTS if p != "harness")
        return self.figure(self.parts.get(part, []), which)


def load_dumps(folder):
    """benchmark name -> Dump, from the callgrind dumps of one target."""
    dumps = {}
    for path in glob.glob(os.path.join(folder, "*")):
        dump = Dump(path)
        if dump.name and dump.totals:
            dumps[dump.name] = dump
    return dumps


def load_json(path):
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


class Contenders:
    def __init__(self, results, x64, i386):
        self.x64, self.i386 = x64, i386
        self.outputs = load_json(os.path.join(results, "contenders-x86-64.json"))
        self.outputs32 = load_json(os.path.join(results, "contenders-i386.json"))
        self.dumps = load_dumps(os.path.join(results, "callgrind-x86-64"))
        self.dumps32 = load_dumps(os.path.join(results, "callgrind-i386"))
        self.labels = (self.outputs or {}).get("labels", {})
        self.pairs = {}  # target label -> (our case, the case it is compared with)
        self.explained = []  # the engine's cases of the targets explained, for the breakdown
        # Whether this run simulated branches and caches (an older folder holds Ir alone).
        self.simulated = any(d.figure(d.totals, "mispredicted") is not None
                             for d in self.dumps.values())

    def label(self, benchmark):
        m = re.match(r"Rules/(\w+)/(.*)$", benchmark)
        if m:
            return f"`{m.group(2)}` cached, {RULE_LABELS.get(m.group(1), m.group(1))}"
        return self.labels.get(benchmark, f"`{benchmark}`")

    def target_rows(self, ratio_row):
        """Adds the contenders' rows to the table of targets through bench_report's ratio_row."""
        for code in RULE_CODES:
            label = f"`{code}` cached, spreadsheet display vs engine rules"
            self.pairs[label] = (f"Rules/spreadsheet/{code}", f"Rules/engine/{code}")
            ratio_row(label, f"Rules/spreadsheet/{code}", f"Rules/engine/{code}", RULES_BOUND,
                      "rules")
        for ours, peer, bound in PEER_TARGETS:
            label = f"{self.label(ours)} vs {self.label(peer)}"
            self.pairs[label] = (ours, peer)
            ratio_row(label, ours, peer, bound, "peer")

    def counted_as(self, benchmark):
        """The contender whose dump counts the call of a benchmark case."""
        if benchmark.startswith(CACHED_PREFIX):
            return "Rules/engine/" + benchmark[len(CACHED_PREFIX):]
        return COUNTED_AS.get(benchmark, benchmark)

    def figures_of(self, benchmark, dumps=None):
        """FIGURES a call of a benchmark case, or None when no dump counts it."""
        dump = (self.dumps if dumps is None else dumps).get(self.counted_as(benchmark or ""))
        return dump.figures() if dump else None

    def figure_text(self, name, which, dumps=None):
        figures = self.figures_of(name, dumps)
        return fmt_events(figures[which]) if figures and figures[which] is not None else "-"

    def instructions_text(self, name, dumps=None):
        return self.figure_text(name, "instructions", dumps)

    def explain(self, add, kind, label, measured, bound, remark=""):
        """What bounds a target that the run did not meet, from both sides' figures a call.  A
        target against to_chars without counts is left to bench_report's own line."""
        ours, other = self.pairs.get(label, (None, None))
        a, b = self.figures_of(ours), self.figures_of(other)
        counted = a and b and a["instructions"] and b["instructions"]
        if kind == "rules":
            remark = ("Both calls run the same compiled record; the difference is the spreadsheet "
                      "display's own steps in the run.")
        head = f"- {label}: {measured:.2f}x, bound {bound:g}x"
        if not counted:
            if kind != "call":
                why = ("No case of `qv_contenders` makes these calls, so callgrind did not count "
                       "them." if self.dumps else "Not counted under callgrind in this run.")
                add(f"{head}.  {remark}{'  ' if remark else ''}{why}")
            return
        for name in (ours, other):
            if self.counted_as(name).startswith("Rules/") and \
                    self.counted_as(name) not in self.explained:
                self.explained.append(self.counted_as(name))
        same_as = [f"`{self.counted_as(n)}`" for n in (ours, other) if self.counted_as(n) != n]
        through = (f" (counted as {' and '.join(same_as)}, the same calls in `qv_contenders`)"
                   if same_as else "")
        add(f"{head}.  {remark}{'  ' if remark else ''}Per call, callgrind counts "
            f"{self.side_by_side(a, b)}{through}.  {self.reading(a, b)}")

    @staticmethod
    def side_by_side(a, b):
        """ "1,142 against 642 instructions (1.78x), 1.6 against 2.1 mispredicted branches, ..." """
        shown = [f"{fmt_events(a['instructions'])} against {fmt_events(b['instructions'])} "
                 f"instructions ({a['instructions'] / b['instructions']:.2f}x)"]
        for which, what in (("mispredicted", "mispredicted branches"),
                            ("accesses", "data accesses"), ("l1_misses", "L1 data misses"),
                            ("ll_misses", "last-level misses")):
            if a[which] is not None and b[which] is not None:
                shown.append(f"{fmt_events(a[which])} against {fmt_events(b[which])} {what}")
        return ", ".join(shown)

    @staticmethod
    def reading(a, b):
        """What the figures of the slower side against the other say bounds its time."""
        ratio = a["instructions"] / b["instructions"]
        if a["mispredicted"] is None or b["mispredicted"] is None:
            if ratio > INSTRUCTIONS_APART:
                return ("More instructions: the time follows the count, whatever the machine's "
                        "load (branches and caches were not simulated in this run).")
            return ("The counts are within 10 %, so the gap is in the cost of each instruction "
                    "(branch misses, memory) or the shared machine's spread of 10 % between "
                    "runs; branches and caches were not simulated in this run to tell which.")
        worse = []
        for which, apart, what, cycles in (
                ("mispredicted", MISPREDICTIONS_APART, "mispredicted branches", "15 to 20"),
                ("l1_misses", L1_MISSES_APART, "L1 data misses", "10 to 15"),
                ("ll_misses", LL_MISSES_APART, "last-level misses", "some 200")):
            extra = a[which] - b[which]
            if extra > apart:
                worse.append(f"{fmt_events(extra)} more {what} a call ({cycles} cycles each on a "
                             f"current core)")
        fewer = b["mispredicted"] - a["mispredicted"] > MISPREDICTIONS_APART
        branches = "fewer" if fewer else "no more"
        if ratio > INSTRUCTIONS_APART and not worse:
            accesses = (f" (its {fmt_events(a['accesses'])} data accesses against "
                        f"{fmt_events(b['accesses'])} stay in the first level)"
                        if a["accesses"] > INSTRUCTIONS_APART * b["accesses"] else "")
            return (f"More instructions with {branches} mispredicted branches and no more data "
                    f"misses{accesses}: the time follows the instruction count.")
        if ratio > INSTRUCTIONS_APART:
            return (f"More instructions and {' and '.join(worse)}: the time follows both the "
                    f"count and those.")
        amount = "About as many" if ratio >= 1 / INSTRUCTIONS_APART else "Fewer"
        if worse:
            return f"{amount} instructions, but {' and '.join(worse)}: the gap is in those."
        return (f"{amount} instructions and {branches} mispredicted branches or data misses: the "
                f"simulation does not see what separates the two (instructions of unequal cost, "
                f"such as divisions and long chains of dependent ones), or the gap is the shared "
                f"machine's spread of some 10 % between runs.")

    def simulation_note(self, add):
        """What the simulated branch and cache figures are, for the section that uses them."""
        if not self.dumps:
            add("Callgrind did not run (valgrind or `qv_contenders` not at hand), so the targets "
                "below have no instructions, mispredicted branches or misses a call beside them.")
            add("")
            return
        if not self.simulated:
            add("The instructions a call below are callgrind's count.  This run did not simulate "
                "branches and caches (its dumps hold instructions alone), so mispredictions and "
                "misses are not shown.")
            add("")
            return
        caches = next(iter(self.dumps.values())).caches
        add("The figures a call below come from callgrind's pass over the 10,000 values "
            "(`qv_contenders passes`): the instructions are counted; the mispredicted branches, "
            "data accesses and misses are valgrind's simulation (`--branch-sim=yes "
            "--cache-sim=yes`), not the processor's counters, which this virtual machine does "
            "not expose.  Valgrind predicts conditional branches with a table of 16,384 two-bit "
            "counters indexed by the branch's address and the outcomes of the last branches, "
            "and indirect ones by the last target of each of 512 slots; it runs the data through "
            f"a first level of {cache_size(caches.get('D1'))} and a last level of "
            f"{cache_size(caches.get('LL'))} (this machine's sizes), least recently used lines "
            "out, without prefetching.  A processor's predictor is larger and learns longer "
            "patterns, and its caches prefetch, so the figures are not its rates: they tell "
            "which side has more branches that depend on the value and which touches more "
            "memory, and no misses means the data of a call stay in the first level.  Data "
            "accesses count the reads and writes of memory by instructions, not bytes.  "
            "Mispredicted branches are conditional and indirect ones together; misses are reads "
            "and writes together." + self.values_misses(caches.get("D1")))
        add("")

    @staticmethod
    def values_misses(d1):
        """The L1 misses a call that reading the values alone costs, when they outgrow the first
        level: every contender shows them."""
        geometry = cache_geometry(d1)
        values_bytes = VALUES_PER_PASS * DOUBLE_BYTES
        if not geometry or geometry[0] >= values_bytes:
            return ""
        per_line = geometry[1] // DOUBLE_BYTES
        return (f"  The L1 miss every {per_line} calls (some {math.ceil(100 / per_line) / 100:.2f} "
                f"a call) that every contender shows is the reading of the values themselves: "
                f"{VALUES_PER_PASS:,} doubles, "
                f"{values_bytes // 1000} KB, pass through the first level, a line of "
                f"{geometry[1]} bytes for each {per_line} values.")

    def breakdown(self, add):
        """Where the instructions of the engine's cases explained above go: the engine's own
        code against the host's services it calls."""
        cases = [c for c in self.explained if c in self.dumps]
        if not cases:
            return
        dumps = [self.dumps[c] for c in cases]
        parts = [(p, title) for p, title in PARTS
                 if any((d.part_figure(p, "instructions") or 0) >= 0.5 for d in dumps)]
        add("### Where the engine's instructions go")
        add("")
        add("The instructions a call of the engine's cases above, by the code that runs them, from "
            "the same dumps (x86-64): each object file's own cost, with the C library's routines "
            "(`memcpy`, `memset`, `modf`) counted with the engine's or host's code that called "
            "them.  The host's services are what the engine calls through its context: the "
            "digit generation of `libqv_ut` (`UTecvt`, which gives the engine the digits of "
            "every number), the cache of compiled formats (`UTCacheRetrieve`) and the options "
            "(`DAGetOption` of `libqv_da`, through the context's option callback).  They belong "
            "to the platform; the engine's own work is `libqv_fmt`.  The benchmark loop is the "
            "rest: the contender's call and the loop over the values.")
        add("")
        heads = ["Case", "instructions a call"] + [title for _, title in parts]
        heads += ["host's services", "mispredicted branches a call: engine, host"]
        add("| " + " | ".join(heads) + " |")
        add("|" + "---|" * len(heads))
        for case, dump in zip(cases, dumps):
            total = dump.figure(dump.totals, "instructions")
            row = [self.label(case), fmt_events(total)]
            for p, _ in parts:
                v = dump.part_figure(p, "instructions") or 0.0
                row.append(f"{fmt_events(v)} ({v / total:.0%})")
            host = sum(dump.part_figure(p, "instructions") or 0.0 for p in HOST_PARTS)
            row.append(f"{fmt_events(host)} ({host / total:.0%})")
            if dump.part_figure("engine", "mispredicted") is None:
                row.append("-")
            else:
                host_m = sum(dump.part_figure(p, "mispredicted") for p in HOST_PARTS)
                row.append(f"{fmt_events(dump.part_figure('engine', 'mispredicted'))}, "
                           f"{fmt_events(host_m)}")
            add("| " + " | ".join(row) + " |")
        add("")

    def section(self, add):
        add("## Against other formatters")
        add("")
        if not self.outputs:
            add("Not measured: `qv_contenders` did not run (the benchmarks were not built).")
            add("")
            return
        add("The formatters a user would pick instead, in the same `qv_bench` binary and run as "
            "the engine's cases (`Peers/...`), each made once (formats parsed or compiled, "
            "locales and formatter objects built) and called one value at a time over the same "
            "10,000 values; the engine's cases (`Rules/...`) are cached `FMTFormatNumber` calls "
            "with the spreadsheet display bit (`FMT_NUMBER_SPREADSHEET_DISPLAY`) clear and set.  "
            "*Ours ÷ it* is the engine's time over the contender's (below 1: the engine is "
            "faster).  Instructions a call are callgrind's count over one pass of the 10,000 "
            "values (`qv_contenders passes`), steadier than the times on this shared machine; "
            "the mispredicted branches and L1 data misses a call beside them come from the same "
            "pass, from valgrind's simulation of a branch predictor and of the caches, not from "
            "the processor's counters (see the targets not met above for what that means).")
        add("")
        missing = self.outputs.get("missing", [])
        if missing:
            add("Not at hand on x86-64, so left out: " + "; ".join(missing) + ".")
            add("")
        if self.outputs32 is not None and self.outputs32.get("missing"):
            add("Not at hand on i386, so left out there: " + "; ".join(self.outputs32["missing"])
                + ".")
            add("")
        add("Before timing, `qv_contenders outputs` compares each contender's text of every "
            "value with the engine's (engine rules).  *Same* counts identical texts; *form* "
            "the texts equal once grouping separators are removed and `e` is written `E`; "
            "*last digit* the texts one unit apart in their last digit (rounding); *other* the "
            "rest (a different number of digits shown, or a different date).  `to_chars`, "
            "`snprintf` and {fmt} round the stored binary value to the nearest, ties to even "
            "(874500 is a tie: `8.74e+05`; -90124.185 is stored as -90124.184999999998: "
            "`-90124.18`); the engine, like ICU with half-up rounding, shows both as the "
            "decimal numbers they stand for rounded half away from zero (`8.75E+05`, "
            "`-90,124.19`).  The date contenders turn a day number into `time_t` as a user "
            "does, from 25569 (1 January 1970), so the days before 1 March 1900 come out a day "
            "early: day numbers count a 29 February 1900 that the calendar did not have.  "
            "Values are written as the shortest text that reads back as them.")
        add("")
        cases32 = {c["code"]: c for c in (self.outputs32 or {}).get("cases", [])}
        for case in self.outputs.get("cases", []):
            self.case_table(add, case, cases32.get(case["code"]))
        self.samples(add)

    def case_table(self, add, case, case32):
        code = case["code"]
        ours = case["ours"]
        comparisons = {c["benchmark"]: c for c in case["comparisons"]}
        comparisons32 = {c["benchmark"]: c for c in (case32 or {}).get("comparisons", [])}
        names = ours + [n for n in case["sample_texts"] if n not in ours]
        add(f"### `{code}`")
        add("")
        heads = ["Contender", "ns a value", "fastest"]
        heads += [f"ours ({RULE_LABELS[o.split('/')[1]]}) ÷ it" for o in ours]
        heads += ["instructions a call", "mispredicted branches a call", "L1 data misses a call",
                  "allocs a call", "i386 ns", "i386 ours ÷ it",
                  "i386 instructions",
                  "same text as ours", "differences (first example: value, ours, it)"]
        add("| " + " | ".join(heads) + " |")
        add("|" + "---|" * len(heads))
        for name in names:
            f = self.x64.get(name)
            f32 = self.i386.get(name)
            row = [self.label(name)]
            if f:
                row += [fmt_ns(f["ns"]), fmt_ns(f["min"])]
            else:
                row += ["-", "-"]
            for o in ours:
                mine = self.x64.get(o)
                row.append(f"{mine['ns'] / f['ns']:.2f}" if mine and f else "-")
            row.append(self.instructions_text(name))
            row.append(self.figure_text(name, "mispredicted"))
            row.append(self.figure_text(name, "l1_misses"))
            row.append(f"{f['allocs']:.3g}" if f else "-")
            row.append(fmt_ns(f32["ns"]) if f32 else "-")
            mine32 = self.i386.get(ours[0])
            row.append(f"{mine32['ns'] / f32['ns']:.2f}" if mine32 and f32 else "-")
            row.append(self.instructions_text(name, self.dumps32))
            c = comparisons.get(name)
            if c:
                same = f"{c['same_as'][0]:,} of {c['total']:,}"
                if len(c["same_as"]) > 1 and len(ours) > 1 and name not in ours:
                    same += f" ({c['same_as'][1]:,} with the spreadsheet display)"
                c32 = comparisons32.get(name)
                if c32 and c32["same_as"] != c["same_as"]:
                    same += f"; i386 {c32['same_as'][0]:,}"
                row.append(same)
                row.append(self.differences(c))
            else:
                row += ["(itself)" if name == ours[0] else "-", ""]
            add("| " + " | ".join(row) + " |")
        add("")

    @staticmethod
    def differences(c):
        shown = []
        short = {"grouping or case of e only": "form", "last digit (rounding)": "last digit",
                 "other": "other"}
        for kind, count in c["kinds"].items():
            if not count:
                continue
            text = f"{short.get(kind, kind)} {count:,}"
            example = c["examples"].get(kind)
            if example:
                value, ours, it = example
                text += f" ({value!r}: `{ours}`, `{it}`)"
            shown.append(text)
        notes = []
        if c.get("grouping"):
            notes.append(f"grouping differs on {c['grouping']:,}")
        if c.get("case_of_e"):
            notes.append(f"lower-case e on {c['case_of_e']:,}")
        return "; ".join(shown + notes) or "none"

    def samples(self, add):
        add("### Texts of a few values")
        add("")
        add("What each contender writes, as `qv_contenders outputs` prints it before the timing "
            "(x86-64; the i386 texts are compared the same way above).")
        add("")
        for case in self.outputs.get("cases", []):
            values = case["samples"]
            add(f"`{case['code']}`:")
            add("")
            add("| Contender | " + " | ".join(repr(v) for v in values) + " |")
            add("|---|" + "---|" * len(values))
            for name, texts in case["sample_texts"].items():
                add(f"| {self.label(name)} | " + " | ".join(f"`{t}`" for t in texts) + " |")
            add("")
