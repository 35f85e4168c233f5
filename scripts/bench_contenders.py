"""The contenders' part of docs/performance.md, for bench_report.py.

RESULTS_DIR, beside qv_bench's JSON, holds what scripts/bench gathered about the contenders:
contenders-TARGET.json from `qv_contenders outputs` (the texts of a few values and the
comparison of every value's text with the engine's) and callgrind-TARGET/ with one callgrind
dump per contender from `qv_contenders passes` (a pass over the 10,000 values).
"""
import glob
import json
import os
import re

VALUES_PER_PASS = 10000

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


def fmt_ns(v):
    return f"{v:.1f}" if v < 1000 else f"{v:,.0f}"


def load_instructions(folder):
    """benchmark name -> instructions a call, from the callgrind dumps of one target."""
    counts = {}
    for path in glob.glob(os.path.join(folder, "*")):
        name = total = None
        with open(path, errors="replace") as f:
            for line in f:
                m = re.match(r"desc: Trigger: Client Request: (.*)$", line)
                if m:
                    name = m.group(1).strip()
                elif line.startswith("totals:"):
                    total = int(line.split()[1])
        if name and total is not None:
            counts[name] = total / VALUES_PER_PASS
    return counts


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
        self.instructions = load_instructions(os.path.join(results, "callgrind-x86-64"))
        self.instructions32 = load_instructions(os.path.join(results, "callgrind-i386"))
        self.labels = (self.outputs or {}).get("labels", {})
        self.pairs = {}  # target label -> (our case, the case it is compared with)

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

    def instructions_text(self, name, counts=None):
        n = (self.instructions if counts is None else counts).get(name)
        return f"{n:,.0f}" if n else "-"

    def explain(self, add, kind, label, measured, bound):
        """What bounds a contender target that the run did not meet."""
        ours, other = self.pairs.get(label, (None, None))
        a, b = self.instructions.get(ours), self.instructions.get(other)
        counted = (f"; callgrind counts {a:,.0f} against {b:,.0f} instructions a call "
                   f"({a / b:.2f}x)" if a and b else "")
        if kind == "rules":
            add(f"- {label}: {measured:.2f}x, bound {bound:g}x{counted}.  Both calls run the "
                f"same compiled record; the difference is the spreadsheet display's own steps "
                f"in the run.")
        elif a and b and a / b > 1.1:
            add(f"- {label}: {measured:.2f}x, bound {bound:g}x{counted}: the engine does more "
                f"work a call, so the time follows the count, whatever the machine's load.")
        else:
            add(f"- {label}: {measured:.2f}x, bound {bound:g}x{counted}: the counts are within "
                f"10 % (or not measured), so the gap is in the cost of each instruction (branch "
                f"misses, memory) or the shared machine's spread of 10 % between runs.")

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
            "values (`qv_contenders passes`), steadier than the times on this shared machine.")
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
        heads += ["instructions a call", "allocs a call", "i386 ns", "i386 ours ÷ it",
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
            row.append(f"{f['allocs']:.3g}" if f else "-")
            row.append(fmt_ns(f32["ns"]) if f32 else "-")
            mine32 = self.i386.get(ours[0])
            row.append(f"{mine32['ns'] / f32['ns']:.2f}" if mine32 and f32 else "-")
            row.append(self.instructions_text(name, self.instructions32))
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
