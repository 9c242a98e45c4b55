// polvex-import: converts a model in a common format into a Polvex object data file (.q3d).
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/cli_usage.h"
#include "convert.h"

namespace {

// CLI::PositiveNumber would name the largest double in its message.
const CLI::Validator kPositive(
    [](std::string &text) -> std::string {
        // strtod sets end to where parsing stopped, so the text is accepted only if something
        // parsed, nothing trails it, and the value is finite and above zero. For example, "2.5x"
        // stops at 'x' and "inf" fails isfinite, so both are rejected. An empty returned string
        // means the value passes.
        char *end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        const bool ok = end != text.c_str() && *end == '\0' && value > 0.0 && std::isfinite(value);
        return ok ? "" : "'" + text + "' is not a positive number";
    },
    "> 0");

}  // namespace

int main(int argc, char **argv) {
    pvimport::ConvertOptions options;
    CLI::App app{
        "Converts a model (OBJ with its MTL, PLY, STL, OFF, glTF and the other formats that "
        "Assimp reads) into one object of a Polvex object data file (.q3d): coincident "
        "vertices welded, coplanar triangles merged into convex polygons of up to 8 corners, "
        "materials taken from the source, and the mesh simplified when it exceeds the format's "
        "limits (5000 vertices, 5000 polygons, 500 materials, 16000 values).",
        "polvex-import"};
    pvtool::NameFailuresAfter(app, "polvex-import");
    app.add_option("IN", options.input, "the model file to convert")->option_text(" ")->required();
    app.add_option("-o,--output", options.output, "the object data file to write (.q3d)")
        ->option_text("OUT")
        ->required();
    app.add_option("--name", options.name,
                   "the object's tag name (default: the input's file name, with characters "
                   "other than letters, digits, _ and - made _)")
        ->option_text("NAME");
    app.add_flag("--center", options.center, "move the bounding box centre to the origin");
    // These two variables are only parse targets. Whether an option was given is read from its
    // count after parsing, so an absent option leaves options.scale or options.fit empty rather
    // than 1.0.
    double scale = 1.0, fit = 1.0;
    CLI::Option *scaleOption = app.add_option("--scale", scale, "multiply every coordinate by S")
                                   ->option_text("S")
                                   ->check(kPositive);
    CLI::Option *fitOption =
        app.add_option("--fit", fit,
                       "scale so that the largest distance of a vertex from the origin (the "
                       "object's radius) is R")
            ->option_text("R")
            ->check(kPositive);
    // Both options set the object's overall size, so giving --scale and --fit together is a parse
    // error.
    scaleOption->excludes(fitOption);
    std::string up = "z";
    app.add_option("--up", up,
                   "the source's up axis: z (default, coordinates kept as they are) or y "
                   "(turned so that +y becomes +z, as the object format has it)")
        ->option_text("y|z")
        ->check(CLI::IsMember({"y", "z"}));
    app.add_flag("-q,--quiet", options.quiet, "report failures only");
    app.footer(
        "Example: polvex-import teapot.obj -o teapot.q3d --name teapot --center --fit 100\n");
    // Every CLI11 parse failure arrives as CLI::ParseError and is turned into the exit status by
    // pvtool::UsageExit.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return pvtool::UsageExit(app, e);
    }
    // count() is nonzero only when the option appeared on the command line.
    if (scaleOption->count() != 0) options.scale = scale;
    if (fitOption->count() != 0) options.fit = fit;
    // IsMember allows only y or z, so anything other than "y" is "z", which keeps the coordinates
    // as they are.
    options.yUp = up == "y";
    // Convert's 0 or 1 becomes the process exit status.
    return pvimport::Convert(options);
}
