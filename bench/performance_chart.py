#!/usr/bin/env python3
"""Tables and the chart of docs/performance.md from the benchmarks' JSON output.

Usage: performance_chart.py RENDER_JSON OSMESA_JSON [TRUECOLOR_JSON] [BASELINE_RENDER_JSON]
       [--chart docs/performance_sweep.png]

RENDER_JSON and OSMESA_JSON are render_bench and osmesa_bench runs written with
--benchmark_out=FILE --benchmark_out_format=json; each may be a comma-separated list of such
files, and the fastest repetition over all of them is used. Prints the frame table, the sweep slopes (least squares, with r^2) and writes the
chart of frame time against polygon count. Needs matplotlib only for the chart; the build and
the tests never run this script.
"""
import json
import sys

MODES = {0: "wireframe", 1: "solid", 2: "halftone", 3: "Gouraud"}
SCENES = {0: "spheres", 1: "corridor", 2: "teapot", 3: "quads"}


def load(paths):
    """Benchmark name -> its fastest repetition over one or more JSON files (a comma-separated
    list): the entry with the least wall time, with every "_ms" counter replaced by its least
    value over the repetitions and the "gl/" ratios made from those. The machine is shared:
    other work only ever lengthens a repetition, so the fastest is the one least disturbed, on
    each side of a comparison."""
    runs = {}
    for path in paths.split(","):
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate":
                continue
            runs.setdefault(b.get("run_name", b["name"]), []).append(b)
    found = {}
    for name, entries in runs.items():
        best = dict(min(entries, key=lambda b: b["real_time"]))
        for key in best:
            if key.endswith("_ms"):
                best[key] = min(b[key] for b in entries)
        for key in list(best):
            if key.startswith("gl/"):
                best[key] = best["gl_ms"] / best[key[3:] + "_ms"]
        found[name] = best
    return found


def args_of(name):
    """'BM_Frame/scene:1/mode:3/real_time' -> {'scene': 1, 'mode': 3}."""
    out = {}
    for part in name.split("/")[1:]:
        if ":" in part:
            key, value = part.split(":")
            out[key] = int(value)
    return out


def ms(entry, key="cpu_time"):
    unit = entry.get("time_unit", "ns")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    return entry[key] * scale


def fit(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    slope = sxy / sxx
    intercept = my - slope * mx
    ss_tot = sum((y - my) ** 2 for y in ys)
    ss_res = sum((y - intercept - slope * x) ** 2 for x, y in zip(xs, ys))
    return slope, intercept, 1 - ss_res / ss_tot if ss_tot else 1.0


def main(argv):
    chart = None
    if "--chart" in argv:
        i = argv.index("--chart")
        chart = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    render = load(argv[0])
    osmesa = load(argv[1])
    truecolor = load(argv[2]) if len(argv) > 2 and argv[2] != "-" else {}
    baseline = load(argv[3]) if len(argv) > 3 else {}

    print("## Frames (CPU time per frame, ms; llvmpipe and its ratios from osmesa_bench)\n")
    print("| Scene | Polygons | Mode | Before | After | llvmpipe | llvmpipe / after |")
    print("|---|---|---|---|---|---|---|")
    gl = {}
    for name, b in osmesa.items():
        a = args_of(name)
        if name.startswith("BM_OSMesa/"):
            gl[(a["scene"], a["smooth"])] = b
    for name, b in sorted(render.items(), key=lambda kv: (args_of(kv[0]).get("scene", 9),
                                                           args_of(kv[0]).get("mode", 9))):
        if not name.startswith("BM_Frame/"):
            continue
        a = args_of(name)
        scene, mode = a["scene"], a["mode"]
        before = baseline.get(name)
        g = gl.get((scene, 1 if mode == 3 else 0))
        gl_ms = g["gl_ms"] if g else None
        after = ms(b)
        print("| %s | %d | %s | %s | %.3f | %s | %s |" % (
            SCENES[scene], b.get("polygons", 0), MODES[mode],
            "%.3f" % ms(before) if before else "-", after,
            "%.2f" % gl_ms if gl_ms else "-",
            "%.1f" % (gl_ms / after) if gl_ms else "-"))
    if truecolor:
        for name, b in truecolor.items():
            if name.startswith("BM_Frame/"):
                a = args_of(name)
                eight = render.get(name)
                print("\nTrue-colour display, %s %s: %.3f ms (8-bit frame %.3f ms, ratio %.2f)" % (
                    SCENES[a["scene"]], MODES[a["mode"]], ms(b), ms(eight),
                    ms(b) / ms(eight)))

    print("\n## Ratios against llvmpipe (osmesa_bench, wall time, fastest repetition of each)\n")
    print("| Scene | llvmpipe ms | ours ms | ratio |")
    print("|---|---|---|---|")
    for (scene, smooth), b in sorted(gl.items()):
        keys = ["gouraud"] if smooth else ["solid", "halftone", "wire"]
        for k in keys:
            print("| %s %s vs %s | %.3f | %.3f | %.1f |" % (
                SCENES[scene], "smooth" if smooth else "flat", k, b["gl_ms"], b[k + "_ms"],
                b["gl/" + k]))

    print("\n## Sweeps (CPU time, least-squares line)\n")
    print("| Sweep | Mode | Slope | Intercept ms | r^2 |")
    print("|---|---|---|---|---|")
    for sweep, key, unit, scale in (("BM_SweepPolygons/", "polygons", "ms per 1000 polygons", 1000),
                                    ("BM_SweepArea/", "quarters", "ms per picture", 4)):
        for mode in MODES:
            points = []
            for name, b in render.items():
                if name.startswith(sweep) and args_of(name)["mode"] == mode:
                    x = b["polygons"] if key == "polygons" else args_of(name)[key]
                    points.append((x / scale, ms(b)))
            if len(points) < 2:
                continue
            points.sort()
            slope, intercept, r2 = fit([p[0] for p in points], [p[1] for p in points])
            print("| %s | %s | %.4f %s | %.4f | %.4f |" % (
                key, MODES[mode], slope, unit, intercept, r2))

    if chart:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        series = {"llvmpipe flat": [], "llvmpipe smooth": [], "wireframe": [], "solid": [],
                  "halftone": [], "Gouraud": []}
        for name, b in osmesa.items():
            if not name.startswith("BM_OSMesaSweep/"):
                continue
            a = args_of(name)
            n = b["polygons"]
            if a["smooth"]:
                series["llvmpipe smooth"].append((n, b["gl_ms"]))
                series["Gouraud"].append((n, b["gouraud_ms"]))
            else:
                series["llvmpipe flat"].append((n, b["gl_ms"]))
                series["solid"].append((n, b["solid_ms"]))
                series["halftone"].append((n, b["halftone_ms"]))
                series["wireframe"].append((n, b["wire_ms"]))
        fig, ax = plt.subplots(figsize=(8, 5), dpi=100)
        styles = {"llvmpipe flat": "k--", "llvmpipe smooth": "k:", "wireframe": "c-o",
                  "solid": "b-o", "halftone": "g-o", "Gouraud": "r-o"}
        for label, pts in series.items():
            if pts:
                pts.sort()
                ax.plot([p[0] for p in pts], [p[1] for p in pts], styles[label], label=label,
                        markersize=4)
        ax.set_xlabel("polygons listed (one picture of covered area, 640 x 480)")
        ax.set_ylabel("frame time, ms (wall clock, fastest repetition)")
        ax.set_title("Frame time against polygon count: Polvex modes and llvmpipe (1 thread)")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend()
        fig.tight_layout()
        fig.savefig(chart)
        print("\nchart written to", chart)


if __name__ == "__main__":
    main(sys.argv[1:])
