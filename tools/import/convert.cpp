// The conversion's steps in order: read, join materials, weld, merge, simplify when the model
// is beyond the format's limits, place, round to single precision, write.
#include "convert.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "materials.h"
#include "merge.h"
#include "object_writer.h"
#include "scene_reader.h"
#include "simplify.h"
#include "weld.h"

namespace pvimport {
namespace {

// Vertices closer than this share of the model's bounding box diagonal are one vertex.
constexpr double kWeldShare = 1e-5;
// Triangles joined into a polygon: normals within this angle, corners within this share of
// the diagonal from the plane.
constexpr double kMergeAngleDegrees = 1.0;
constexpr double kMergePlaneShare = 1e-4;
// SimplifyToFit gives up and returns false after this many passes without a fitting result.
constexpr int kMaxSimplifyPasses = 24;
// Files above this size take long enough to read that the reading is announced.
constexpr uintmax_t kLargeFileBytes = 8u << 20;

using Clock = std::chrono::steady_clock;

// Sends every message to stderr, prefixed with "polvex-import: " and ended with a newline. Info is
// silenced by quiet; Fail never is, and it returns 1 so callers can return its result straight as
// their failure status.
class Reporter {
public:
    explicit Reporter(bool quiet) : quiet_(quiet) {}

    // The format attribute counts the implicit this as argument 1, so the format string is
    // argument 2 and the variadic values start at 3.
    void Info(const char *format, ...) const __attribute__((format(printf, 2, 3))) {
        if (quiet_) return;
        va_list args;
        va_start(args, format);
        Print(format, args);
        va_end(args);
    }
    int Fail(const char *format, ...) const __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        Print(format, args);
        va_end(args);
        return 1;
    }

private:
    // Flushes after each message so progress lines appear before a long step starts, not after it.
    static void Print(const char *format, va_list args) {
        std::fputs("polvex-import: ", stderr);
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    bool quiet_;
};

// Lists the nonzero polygon counts from 3 corners up to kMaxPolygonCorners, indexing kNames by
// corner count, e.g. byCorners[3] = 10 and byCorners[4] = 2 give "10 triangles, 2 quads". kNames
// has names up to 8 corners; entries 0 to 2 are never read.
std::string CornerSummary(const MergeCounts &counts) {
    static const char *const kNames[] = {"",          "",         "",          "triangles", "quads",
                                         "pentagons", "hexagons", "heptagons", "octagons"};
    std::string text;
    for (size_t n = 3; n <= kMaxPolygonCorners; ++n) {
        if (counts.byCorners[n] == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(counts.byCorners[n]) + " " + kNames[n];
    }
    return text;
}

// "1 mesh", "2 meshes".
std::string Counted(size_t count, const char *one, const char *many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// How far beyond the format's limits the mesh is: 1 or less when it fits.
double Overshoot(const PolygonMesh &mesh) {
    // Takes the largest of the three usage ratios, so the tightest limit decides; e.g. vertices at
    // twice their limit and the other two below theirs give 2.
    return std::max({static_cast<double>(ValueCount(mesh)) / kMaxTagValues,
                     static_cast<double>(mesh.positions.size()) / kMaxVertices,
                     static_cast<double>(mesh.polygons.size()) / kMaxPolygons});
}

// Filled either directly by MergeToFit or, whole, by SimplifyToFit.
struct Fitted {
    PolygonMesh mesh;
    MergeCounts merge;
    size_t triangles = 0;  // triangles that went into the merge
};

// Simplifies from the welded mesh afresh on every pass, each pass aiming lower by how far the
// previous one overshot, until the merged result fits. When the careful simplifier stalls
// far above its target (seams it must keep), the sloppy one takes over.
bool SimplifyToFit(const TriangleMesh &welded, const PolygonMesh &merged,
                   const MergeOptions &mergeOptions, double tolerance, const Reporter &report,
                   Fitted &out) {
    // Every pass simplifies the welded mesh, not the previous pass's result, so ratio is always a
    // share of this original count.
    const size_t before = welded.triangles.size();
    report.Info(
        "too large for one object: %zu vertices, %zu polygons, %zu values "
        "(at most %zu, %zu and %zu); simplifying",
        merged.positions.size(), merged.polygons.size(), ValueCount(merged), kMaxVertices,
        kMaxPolygons, kMaxTagValues);
    // Starts just below the share that would fit: an overshoot of 2 gives min(0.95, 0.485) =
    // 0.485. The 0.95 cap makes even a barely oversized mesh lose at least 5%.
    double ratio = std::min(0.95, 0.97 / Overshoot(merged));
    bool sloppy = false;
    for (int pass = 1; pass <= kMaxSimplifyPasses; ++pass) {
        const Clock::time_point start = Clock::now();
        const TriangleMesh reduced = Simplify(welded, ratio, sloppy, tolerance);
        MergeCounts counts;
        PolygonMesh candidate = MergeCoplanar(reduced, mergeOptions, counts);
        report.Info(
            "  pass %d%s: %zu -> %zu triangles: %zu vertices, %zu polygons, %zu values "
            "(%.2f s)",
            pass, sloppy ? " (sloppy)" : "", before, reduced.triangles.size(),
            candidate.positions.size(), candidate.polygons.size(), ValueCount(candidate),
            Seconds(start));
        // Simplification left no polygons at all, so no later pass can help.
        if (candidate.polygons.empty()) return false;
        if (FitsFormat(candidate)) {
            out = {std::move(candidate), counts, reduced.triangles.size()};
            return true;
        }
        // Switches to the sloppy simplifier when the result stays over 25% above target: before =
        // 100000 and ratio = 0.5 give a target of 50000, and 70000 left exceeds 62500. Once set,
        // sloppy stays on for every later pass.
        const double target = ratio * static_cast<double>(before);
        if (!sloppy && static_cast<double>(reduced.triangles.size()) > 1.25 * target) {
            sloppy = true;
        }
        // Shrinks the ratio multiplicatively by the candidate's own overshoot, at least 5% per
        // pass; an overshoot of 1.2 multiplies it by about 0.817.
        ratio *= std::min(0.95, 0.98 / Overshoot(candidate));
    }
    return false;
}

// Centres and scales as asked; reports what it did.
bool Place(const ConvertOptions &options, PolygonMesh &mesh, const Reporter &report) {
    // Centres on the bounding box centre, not the vertex average, so the box ends up symmetric
    // about the origin.
    if (options.center) {
        const Vec3 center = BoundsOf(mesh.positions).Center();
        for (Vec3 &p : mesh.positions) p = p - center;
        report.Info("centred: moved by (%g, %g, %g)", -center.x, -center.y, -center.z);
    }
    // When both --scale and --fit are given, --fit's factor replaces the scale.
    double factor = 1.0;
    if (options.scale) factor = *options.scale;
    if (options.fit) {
        double radius = 0.0;
        // The radius is measured from the origin after any centring above, so it is the farthest
        // vertex from the new origin.
        for (const Vec3 &p : mesh.positions) radius = std::max(radius, Length(p));
        // The negated test also rejects NaN; a zero radius means every vertex is at the origin and
        // no factor can reach the fit size.
        if (!(radius > 0.0)) return false;
        factor = *options.fit / radius;
    }
    // A factor of exactly 1 leaves positions untouched and prints nothing.
    if (factor != 1.0) {
        for (Vec3 &p : mesh.positions) p = p * factor;
        report.Info("scaled by %g", factor);
    }
    return true;
}

// Returns 0 when the input looks usable, otherwise Fail's 1. The error_code overloads keep
// filesystem errors from throwing.
int CheckInput(const std::string &path, const Reporter &report) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return report.Fail("%s: no such file", path.c_str());
    if (std::filesystem::is_directory(status)) {
        return report.Fail("%s: is a folder, not a model file", path.c_str());
    }
    // Opens a temporary stream only to learn whether the file is readable.
    if (!std::ifstream(path)) return report.Fail("%s: cannot be opened", path.c_str());
    // Big files take a while to parse: say what is going on first.
    const auto bytes = std::filesystem::file_size(path, error);
    // A failed size query is ignored and only skips the announcement.
    if (!error && bytes > kLargeFileBytes) {
        report.Info("reading %s (%.0f MB) ...", path.c_str(), bytes / 1e6);
    }
    return 0;
}

// Reads the source and brings it into the format's terms: its materials joined to fit, its
// vertices welded. Fails when nothing with an area is left.
int ReadAndWeld(const ConvertOptions &options, const Reporter &report, TriangleMesh &welded,
                double &tolerance) {
    // Reused at the weld step below, so each report times only its own step.
    Clock::time_point start = Clock::now();
    TriangleMesh source;
    SourceCounts read;
    std::string error;
    const char *input = options.input.c_str();
    if (!ReadScene(options.input, {options.yUp}, source, read, error)) {
        return report.Fail("%s: cannot be read as a model: %s", input, error.c_str());
    }
    report.Info("read %s: %s, %s, %s, %s (%.2f s)", input,
                Counted(read.meshes, "mesh", "meshes").c_str(),
                Counted(read.triangles, "triangle", "triangles").c_str(),
                Counted(read.vertices, "vertex", "vertices").c_str(),
                Counted(source.materials.size(), "material", "materials").c_str(), Seconds(start));
    if (read.otherFaces != 0) report.Info("  skipped %zu points and lines", read.otherFaces);
    if (read.turnedByNormal != 0) {
        report.Info("  turned %s to face the way their normals point",
                    Counted(read.turnedByNormal, "triangle", "triangles").c_str());
    }
    if (source.triangles.empty()) {
        return report.Fail("%s: no faces to convert (an empty mesh, or only points and lines)",
                           input);
    }

    MaterialCounts materials;
    const TriangleMesh united = UniteMaterials(source, kMaxMaterials, materials);
    // Reports only when joining changed the count; "and similar" appears when more materials were
    // used than the format allows.
    if (materials.after != materials.used) {
        report.Info("materials: %zu used, %zu after joining equal%s colours", materials.used,
                    materials.after, materials.used > kMaxMaterials ? " and similar" : "");
    }

    start = Clock::now();
    // The weld tolerance grows with the model: a diagonal of 10 gives 1e-4. It is also handed back
    // to the caller for simplification.
    tolerance = kWeldShare * BoundsOf(united.positions).Diagonal();
    CleanCounts clean;
    welded = Weld(united, tolerance, clean);
    report.Info(
        "welded: %zu -> %zu vertices (tolerance %g); dropped %s without area, %zu "
        "repeated (%.2f s)",
        united.positions.size(), welded.positions.size(), tolerance,
        Counted(clean.degenerate, "triangle", "triangles").c_str(), clean.repeated, Seconds(start));
    // Welding can drop every triangle as arealess even when reading found faces.
    if (welded.triangles.empty()) return report.Fail("%s: no faces with an area to convert", input);
    return 0;
}

// Merges the welded triangles into polygons, simplifying first when the result would not fit.
int MergeToFit(const ConvertOptions &options, const Reporter &report, const TriangleMesh &welded,
               double tolerance, Fitted &result) {
    const Clock::time_point start = Clock::now();
    // The plane distance is measured on the welded bounds: a diagonal of 10 gives 1e-3.
    const MergeOptions mergeOptions{kMergeAngleDegrees,
                                    kMergePlaneShare * BoundsOf(welded.positions).Diagonal()};
    // Set before merging; if simplification runs, SimplifyToFit overwrites all of result, this
    // count included.
    result.triangles = welded.triangles.size();
    result.mesh = MergeCoplanar(welded, mergeOptions, result.merge);
    if (!FitsFormat(result.mesh)) {
        // The oversized merge is moved out so result is free to be filled; it is used only for the
        // size report and the first ratio.
        const PolygonMesh merged = std::move(result.mesh);
        if (!SimplifyToFit(welded, merged, mergeOptions, tolerance, report, result)) {
            return report.Fail("%s: cannot be simplified to fit one object", options.input.c_str());
        }
        report.Info("simplified: %zu -> %zu triangles, %zu -> %zu vertices",
                    welded.triangles.size(), result.triangles, welded.positions.size(),
                    result.mesh.positions.size());
    }
    report.Info("merged: %zu triangles -> %zu polygons (%s) (%.2f s)", result.triangles,
                result.merge.polygons, CornerSummary(result.merge).c_str(), Seconds(start));
    return 0;
}

}  // namespace

// Runs the steps in order and returns 0 on success or 1 at the first failing step. Without --name,
// the name is derived from the input file's stem; a given name is rejected if TagNameProblem
// reports anything.
int Convert(const ConvertOptions &options) {
    const Reporter report(options.quiet);
    const Clock::time_point start = Clock::now();
    const char *input = options.input.c_str();
    std::string name = options.name;
    if (name.empty()) {
        name = TagNameFrom(std::filesystem::path(options.input).stem().string());
    } else if (const std::string problem = TagNameProblem(name); !problem.empty()) {
        return report.Fail("--name '%s' cannot be a tag name: %s", name.c_str(), problem.c_str());
    }
    if (const int failed = CheckInput(options.input, report)) return failed;

    TriangleMesh welded;
    double tolerance = 0.0;
    if (const int failed = ReadAndWeld(options, report, welded, tolerance)) return failed;
    Fitted result;
    if (const int failed = MergeToFit(options, report, welded, tolerance, result)) return failed;
    if (!Place(options, result.mesh, report)) {
        return report.Fail("%s: every vertex is at the origin; --fit cannot scale it", input);
    }
    size_t dropped = 0;
    // Rounding to single precision can drop polygons left without a direction, so the format check
    // below is repeated on the rounded mesh, which is what gets written.
    const PolygonMesh single = ToSinglePrecision(result.mesh, dropped);
    if (dropped != 0) {
        report.Info("dropped %s that single precision leaves without a direction",
                    Counted(dropped, "polygon", "polygons").c_str());
    }
    if (!FitsFormat(single)) {
        return report.Fail("%s: nothing left to write after rounding to single precision", input);
    }
    // ObjectText receives the input's file name without its folder, alongside the object name.
    const std::string text =
        ObjectText(single, name, std::filesystem::path(options.input).filename().string());
    std::string error;
    if (!WriteTextFile(options.output, text, error)) {
        return report.Fail("%s: cannot be written: %s", options.output.c_str(), error.c_str());
    }
    report.Info("wrote %s: object \"%s\": %s, %s, %s, %zu values (%.2f s in all)",
                options.output.c_str(), name.c_str(),
                Counted(single.materials.size(), "material", "materials").c_str(),
                Counted(single.positions.size(), "vertex", "vertices").c_str(),
                Counted(single.polygons.size(), "polygon", "polygons").c_str(), ValueCount(single),
                Seconds(start));
    return 0;
}

}  // namespace pvimport
