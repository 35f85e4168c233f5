#!/usr/bin/env python3
"""Writes docs/performance.md from the results of scripts/bench.

    bench_report.py RESULTS_DIR OUTPUT_MD

RESULTS_DIR holds x86-64.json (and i386.json) from qv_bench, batch.txt from the whole-process
comparison and the load averages before and after.  Every figure is the median over the
repetitions of one run; the ratios compare figures of that same run.
"""
import datetime
import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys

from bench_contenders import Contenders

REFERENCE = "Reference/to_chars_fixed_2"
GROUPED = "FormatNumber/cached/#,##0.00"
GROUPED_BOUND = 1.35
OTHER_BOUND = 3.0
TOKEN_BOUND = 1.2 * 32
THREAD_BOUND = 0.9
BATCH_BOUND = 20.0
# Formats of several sections against their first section alone, over the same values.
SECTIONS_BOUND = 1.15
FIRST_SECTIONS = {
    "#,##0.00;(#,##0.00)": "#,##0.00",
    '_($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_)': "_($* #,##0.00_)",
    "$#,##0.00;[Red]($#,##0.00);$0.00": "$#,##0.00",
}
FLOOR_BOUND = 1.25


def load_runs(path):
    """name -> {"ns": median ns per call, "min": fastest repetition, "allocs": ..., "ips": ...}"""
    if not os.path.exists(path):
        return None, {}
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        r = runs.setdefault(b["run_name"],
                            {"ns": [], "cpu": [], "allocs": [], "ips": [], "threads": 1})
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        r["ns"].append(b["real_time"] * scale)
        # CPU time of one thread's calls; with many threads, per call of that thread.
        r["cpu"].append(b["cpu_time"] * scale)
        r["allocs"].append(b.get("allocs_per_call", 0.0))
        r["ips"].append(b.get("items_per_second", 0.0))
        r["threads"] = b.get("threads", 1)
    figures = {}
    for name, r in runs.items():
        figures[name] = {
            "ns": statistics.median(r["ns"]),
            "min": min(r["ns"]),
            "cpu": statistics.median(r["cpu"]),
            "allocs": max(r["allocs"]),
            "ips": statistics.median(r["ips"]),
            "threads": r["threads"],
        }
    return data.get("context", {}), figures


def command_line(args):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=False).stdout.strip()
    except OSError:
        return ""


def machine():
    model = ""
    for line in command_line(["lscpu"]).splitlines():
        if line.startswith("Model name:"):
            model = line.split(":", 1)[1].strip()
    return f"{model or platform.processor()}, {os.cpu_count()} logical CPUs, {platform.system()} " \
           f"{platform.release()}"


def verdict(ok):
    return "met" if ok else "**not met**"


def fmt_ns(v):
    return f"{v:.1f}" if v < 1000 else f"{v:,.0f}"


def stubs():
    found = []
    for path in sorted(glob.glob("src/*/*.cpp")):
        with open(path) as f:
            first = f.readline()
        if "not yet built" in first:
            found.append(path)
    return found


def explain_unmet(add, unmet, x64, ref, machine_threads, thread_cpu, machine_cpu, floor,
                  contenders):
    """What bounds each target that this run did not meet, from the figures of the same run."""
    add("## Targets not met, and what bounds them")
    add("")
    if not unmet:
        add("Every target above was met in this run.")
        add("")
        return
    contenders.simulation_note(add)
    ecvt = x64.get("UTecvt/255", {}).get("ns")
    fmt = x64.get(GROUPED, {}).get("ns")
    said = set()
    for kind, what, measured, bound in unmet:
        if kind == "call" and "call" not in said and ecvt and ref:
            said.add("call")
            add(f"- Formats slower than their bound against `to_chars`: every number format "
                f"starts with the host's digit generation (`UTecvt`, 255 digits: "
                f"{fmt_ns(ecvt)} ns, {ecvt / ref:.2f}x `to_chars` alone); what remains is the "
                f"layout, the noise clean-up and the writing of the text.  The ratios also move "
                f"with the shared "
                f"machine: in its busy spells a call of the engine, which works over more memory "
                f"than `to_chars`, slows more than `to_chars` does (the fastest repetitions, "
                f"shown beside each median, are the least affected).")
        if kind == "call":
            contenders.explain(add, kind, what, measured, bound)
        elif kind == "sections":
            contenders.explain(add, kind, what, measured, bound,
                               "A value of a later section passes the first section's kept "
                               "conditions and takes a second cache retrieval and record copy; "
                               "the rest is the later section's own program.")
        elif kind in ("rules", "peer"):
            contenders.explain(add, kind, what, measured, bound)
        elif kind == "tokens":
            add(f"- {what}: {measured:.2f}x, bound {bound:g}x.")
        elif kind == "threads":
            t = what
            ref_one, ref_t = machine_threads.get(1), machine_threads.get(t)
            ref_eff = ref_t / (t * ref_one) if ref_t and ref_one else None
            cpu = (f"; the engine's CPU time per call went from {thread_cpu[1]:.1f} to "
                   f"{thread_cpu[t]:.1f} ns" if 1 in thread_cpu and t in thread_cpu else "")
            ref_cpu = (f", the reference's from {machine_cpu[1]:.1f} to {machine_cpu[t]:.1f} ns"
                       if 1 in machine_cpu and t in machine_cpu else "")
            ref_text = (f"; the reference conversion, which shares nothing between threads, "
                        f"reached {ref_eff:.2f} in the same run" if ref_eff is not None else "")
            add(f"- {t} threads: {measured:.2f}{ref_text}{cpu}{ref_cpu}.  The hot path takes no "
                f"lock and writes no shared memory (a cache block keeps a line of room behind "
                f"the fields it reads, so no neighbouring allocation shares their line), so the "
                f"likely bound is the machine: other work on it, and cores shared by two "
                f"threads, which slow a call that touches as much memory as the engine's more "
                f"than the reference's.  A run on a quieter machine tells.")
        elif kind == "floor":
            n, q, b = what, measured, bound
            per_floor = b * 1e9 / n
            if fmt and ref:
                least = (per_floor + fmt - ref) / per_floor
                add(f"- qvfmt against the floor program: {q / b:.2f}x, bound {FLOOR_BOUND:g}x.  "
                    f"qvfmt does the floor's work ({per_floor:,.0f} ns a value) with one "
                    f"`FMTFormatNumber` call in place of `to_chars`; measured alone that call "
                    f"costs {fmt_ns(fmt)} ns against {fmt_ns(ref)} ns, so qvfmt takes at least "
                    f"{least:.2f}x the floor even with nothing else to do.  The rest "
                    f"({(q - b) * 1e9 / n - (fmt - ref):,.0f} ns a value) is qvfmt's own work: "
                    f"checking each line is a plain number, date or time, converting the UTF-16 "
                    f"text to UTF-8, and the spread between runs.  The bound is within reach "
                    f"only when a cached `#,##0.00` costs less than "
                    f"{fmt_ns(ref + (FLOOR_BOUND - 1) * per_floor)} ns.")
        elif kind == "peers":
            t, q = measured, bound
            best = (statistics.median(x for x, _ in floor["floor"])
                    if "floor" in floor else None)
            reach = (f"; the floor program itself would be {t / best:.1f}x faster" if best
                     else "")
            add(f"- qvfmt against {what}: {t / q:.1f}x faster, bound {BATCH_BOUND:g}x; qvfmt "
                f"would need {t / BATCH_BOUND:.3f} s against its {q:.3f} s{reach}.")
    add("")
    contenders.breakdown(add)


def main():
    results, output = sys.argv[1], sys.argv[2]
    context, x64 = load_runs(os.path.join(results, "x86-64.json"))
    _, i386 = load_runs(os.path.join(results, "i386.json"))
    if not x64:
        sys.exit("no x86-64 results")
    contenders = Contenders(results, x64, i386)

    def load(name):
        path = os.path.join(results, name)
        return open(path).read().strip() if os.path.exists(path) else "unknown"

    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add("Written by `scripts/bench`; run it again to refresh every figure below.")
    add("")
    add(f"- Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    add(f"- Machine: {machine()}")
    add(f"- Compiler: {command_line(['c++', '--version']).splitlines()[0]}, "
        f"Release (-O3 -DNDEBUG), x86-64 and i386 (-m32 -msse2 -mfpmath=sse)")
    add(f"- Google Benchmark {context.get('library_version', '') or '(Debian package)'}"
        f"{', library built as debug' if context.get('library_build_type') == 'debug' else ''}")
    add(f"- Load before: `{load('load-before.txt')}`")
    add(f"- Load after: `{load('load-after.txt')}`")
    add("")
    add("Each figure is the median of the repetitions of one run (the fastest repetition is shown "
        "too; the repetitions of all cases run in a random order, so that a slow spell of the "
        "machine falls on every case alike); the time is the wall time of one call, cycling "
        "through a fixed set of 10,000 values: "
        "amounts up to a million in magnitude, both signs, 0 to 6 decimals, each the double "
        "nearest to its decimal text (the date cases take the same set as day numbers of 1900 to "
        "2099 with a time of day).  The machine is shared, so a high load average above means "
        "noisy figures, the thread scaling most of all.")
    missing = stubs()
    if missing:
        add("")
        add("**Not yet built in this tree** (these files are stubs, so the figures of the paths "
            "through them measure the frame only): " + ", ".join(f"`{m}`" for m in missing) + ".")
    add("")

    ref = x64.get(REFERENCE, {}).get("ns")
    ref32 = i386.get(REFERENCE, {}).get("ns")
    add("## Targets (x86-64 decides; i386 shown beside it)")
    add("")
    add("| Target | Measured | Bound | | i386 |")
    add("|---|---|---|---|---|")

    unmet = []  # (kind, label, measured, bound) of the targets not met

    def ratio_row(label, name, over, bound, kind="call"):
        """A row comparing case `name` with case `over` (or the reference ns), at most `bound`."""
        def figures(runs, base, key="ns"):
            num = runs.get(name, {}).get(key)
            den = runs.get(over, {}).get(key) if isinstance(over, str) else base
            return (num, den) if num and den else None
        got, got32 = figures(x64, ref), figures(i386, ref32)
        if not got:
            return
        # Both sides, for the callgrind figures of a target not met.
        contenders.pairs.setdefault(label, (name, over if isinstance(over, str) else REFERENCE))
        ratio = got[0] / got[1]
        if ratio > bound:
            unmet.append((kind, label, ratio, bound))
        # The fastest repetitions of both sides, taken when the shared machine was least busy.
        fastest = figures(x64, x64.get(REFERENCE, {}).get("min"), "min")
        fast = f"; fastest {fastest[0] / fastest[1]:.2f}x" if fastest else ""
        shown32 = f"{got32[0] / got32[1]:.2f}x" if got32 else "-"
        add(f"| {label} | {ratio:.2f}x ({fmt_ns(got[0])} / {fmt_ns(got[1])} ns{fast}) | at most "
            f"{bound:g}x | {verdict(ratio <= bound)} | {shown32} |")

    if ref:
        for name in sorted(n for n in x64 if n.startswith("FormatNumber/cached/")):
            bound = GROUPED_BOUND if name == GROUPED else OTHER_BOUND
            ratio_row(f"`{name.split('/', 2)[2]}` cached vs to_chars fixed 2", name, ref, bound)
        for code, first in FIRST_SECTIONS.items():
            ratio_row(f"`{code}` vs its first section `{first}` alone, cached",
                      f"FormatNumber/cached/{code}", f"FormatNumber/cached/{first}",
                      SECTIONS_BOUND, "sections")
        contenders.target_rows(ratio_row)
    # The harness case allocates on purpose: it shows that the counter counts.  The peer
    # formatters' allocations are theirs, shown beside them, not the engine's.
    def allocating(runs):
        return [n for n, f in runs.items()
                if f["allocs"] > 0 and not n.startswith(("Harness/", "Peers/"))]

    def found(runs):
        return ", ".join(f"`{n}` {runs[n]['allocs']:.3g}" for n in allocating(runs)) or "none"

    add(f"| heap allocations per call, every case | {found(x64)} | 0 | "
        f"{verdict(not allocating(x64))} | {found(i386) if i386 else '-'} |")
    for kind in ("literals", "placeholders"):
        ratio_row(f"256 vs 8 tokens ({kind})", f"Tokens/{kind}/256", f"Tokens/{kind}/8",
                  TOKEN_BOUND, "tokens")
    threads = sorted((f["threads"], f["ips"]) for n, f in x64.items()
                     if n.startswith("Threads/cached/"))
    thread_cpu = {f["threads"]: f["cpu"] for n, f in x64.items() if n.startswith("Threads/cached/")}
    machine_threads = {f["threads"]: f["ips"] for n, f in x64.items()
                       if n.startswith("Threads/reference/")}
    machine_cpu = {f["threads"]: f["cpu"] for n, f in x64.items()
                   if n.startswith("Threads/reference/")}
    one = next((ips for t, ips in threads if t == 1), None)
    threads32 = {f["threads"]: f["ips"] for n, f in i386.items() if n.startswith("Threads/cached/")}
    if one:
        for t, ips in threads:
            if t == 1:
                continue
            eff = ips / (t * one)
            if eff < THREAD_BOUND:
                unmet.append(("threads", t, eff, THREAD_BOUND))
            eff32 = (f"{threads32[t] / (t * threads32[1]):.2f}"
                     if t in threads32 and threads32.get(1) else "-")
            add(f"| throughput at {t} threads vs {t} x one | {eff:.2f} ({ips / 1e6:.1f} M/s vs "
                f"{t} x {one / 1e6:.1f} M/s) | at least {THREAD_BOUND} | "
                f"{verdict(eff >= THREAD_BOUND)} | {eff32} |")
    batch = {}
    if os.path.exists(os.path.join(results, "batch.txt")):
        for line in open(os.path.join(results, "batch.txt")):
            parts = line.split()
            if len(parts) == 3:
                batch[parts[0]] = (float(parts[1]), int(parts[2]))
    if "qvfmt" in batch and len(batch) > 1:
        q = batch["qvfmt"][0]
        for peer, (t, n) in sorted(batch.items()):
            if peer == "qvfmt":
                continue
            if t / q < BATCH_BOUND:
                unmet.append(("peers", peer, t, q))
            add(f"| qvfmt batch vs {peer}, {n:,} values, whole process | {t / q:.1f}x faster "
                f"({q:.2f} s vs {t:.2f} s) | at least {BATCH_BOUND:.0f}x | "
                f"{verdict(t / q >= BATCH_BOUND)} | - |")
    else:
        add("| qvfmt batch vs the JavaScript formatters | not measured (qvfmt not built, or node "
            "or the peers script not at hand) | at least 20x | not measured | - |")
    floor = {}
    if os.path.exists(os.path.join(results, "floor.txt")):
        for line in open(os.path.join(results, "floor.txt")):
            parts = line.split()
            if len(parts) == 3:
                floor.setdefault(parts[0], []).append((float(parts[1]), int(parts[2])))
    if "qvfmt" in floor and "floor" in floor:
        q = statistics.median(t for t, _ in floor["qvfmt"])
        b = statistics.median(t for t, _ in floor["floor"])
        n = floor["qvfmt"][0][1]
        if q / b > FLOOR_BOUND:
            unmet.append(("floor", n, q, b))
        add(f"| qvfmt batch vs the floor program, {n:,} values, whole process | {q / b:.2f}x "
            f"({q:.3f} s / {b:.3f} s) | at most {FLOOR_BOUND:.2f}x | "
            f"{verdict(q / b <= FLOOR_BOUND)} | - |")
    else:
        add(f"| qvfmt batch vs the floor program | not measured (qvfmt or the floor program not "
            f"built) | at most {FLOOR_BOUND:.2f}x | not measured | - |")
    add("")
    explain_unmet(add, unmet, x64, ref, machine_threads, thread_cpu, machine_cpu, floor,
                  contenders)
    contenders.section(add)

    add("## All figures")
    add("")
    add("| Case | x86-64 ns/call | fastest | allocs/call | i386 ns/call | i386 allocs/call |")
    add("|---|---|---|---|---|---|")
    for name, f in x64.items():
        if name.startswith("Threads/"):
            continue
        other = i386.get(name)
        add(f"| `{name}` | {fmt_ns(f['ns'])} | {fmt_ns(f['min'])} | {f['allocs']:.3g} | "
            f"{fmt_ns(other['ns']) if other else '-'} | {other['allocs'] if other else '-'} |")
    add("")
    add("## Threads")
    add("")
    add("Each thread formats with a context and option handle of its own; all share the chunk "
        "store and the cache of compiled formats (`#,##0.00`, cached).")
    add("")
    add("The reference conversion run the same way shares nothing between threads, so its "
        "scaling is what the machine allowed during the run; the engine cannot scale better.")
    add("")
    add("The CPU time of one call on each thread shows contention apart from the machine's "
        "load: threads that wait for each other (a lock, a cache line written by all) spend more "
        "CPU per call as they are added; threads that merely share the cores do not.")
    add("")
    add("| Threads | x86-64 calls/s | per thread | vs one thread | reference vs one thread "
        "| CPU ns per call | i386 calls/s |")
    add("|---|---|---|---|---|---|---|")
    i386_threads = {f["threads"]: f["ips"] for n, f in i386.items()
                    if n.startswith("Threads/cached/")}
    ref_one = machine_threads.get(1)
    for t, ips in threads:
        other = i386_threads.get(t)
        ref_t = machine_threads.get(t)
        ref_eff = f"{ref_t / (t * ref_one):.2f}" if ref_t and ref_one else "-"
        add(f"| {t} | {ips / 1e6:.1f} M | {ips / t / 1e6:.1f} M | "
            f"{ips / (t * one):.2f} | {ref_eff} | {thread_cpu[t]:.1f} | "
            f"{f'{other / 1e6:.1f} M' if other else '-'} |")
    add("")
    add("## Whole process")
    add("")
    if batch:
        add(f"`#,##0.00` over amounts of the same kind, one a line, through standard input to "
            f"standard output (`qvfmt` in batch mode; the JavaScript formatters in Node.js, as "
            f"timed by the peers script).")
        add("")
        add("| Program | Seconds | ns per value |")
        add("|---|---|---|")
        for name, (t, n) in sorted(batch.items()):
            add(f"| {name} | {t:.3f} | {t * 1e9 / n:,.0f} |")
    else:
        add("Not measured: `build/bin/qvfmt` was not built in this tree, or Node.js or the peers "
            "script was not at hand.")
    add("")
    if "qvfmt" in floor and "floor" in floor:
        add("The floor program (`bench/batch_floor`) reads the same values in blocks, parses each "
            "line, prints it with two decimals by `std::to_chars` and writes the lines in "
            "blocks: the least any process must do for the job.  qvfmt and the floor run "
            "alternately, three times each, output to `/dev/null`; the medians are compared.")
        add("")
        add("| Program | Runs (s) | Median s | ns per value |")
        add("|---|---|---|---|")
        for name in ("qvfmt", "floor"):
            runs = floor[name]
            med = statistics.median(t for t, _ in runs)
            add(f"| {name} | {', '.join(f'{t:.3f}' for t, _ in runs)} | {med:.3f} | "
                f"{med * 1e9 / runs[0][1]:,.0f} |")
        add("")
    with open(output, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
