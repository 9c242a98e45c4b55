// polvex-render: draws one object of an object data file, or all of them side by side, into a
// PNG picture through the library's public interface; optionally a turntable series.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/cli_options.h"
#include "common/cli_usage.h"
#include "common/library_session.h"
#include "common/option_values.h"
#include "common/picture.h"
#include "common/png_file.h"
#include "common/progress_bar.h"
#include "polvex/polvex.h"
#include "render/model_view.h"
#include "render/object_file.h"

namespace {

// Program name that starts each message on standard error; it is also handed to the session, the
// progress bar and the usage handling.
constexpr const char *kProgram = "polvex-render";
// Upper bound that the Range check of --turntable enforces; the four-digit frame numbers of
// PicturePath still fit at 3600.
constexpr int kLargestTurntable = 3600;

// Parsed command line; each default is the value shown in brackets in that option's help.
struct Options {
    std::string file;
    std::string object;
    bool all = false;
    std::string output;
    int mode = PV_MODE_HALFTONE;
    pvtool::FrameSize size{640, 480};
    std::optional<PlatformDisplay> display;
    // Camera 60 degrees clockwise from +x as seen from above and 25 degrees above the horizon;
    // with no distance, FitView picks the least one that fits.
    pvtool::CameraPlace place{-60.0, 25.0, std::nullopt};
    std::optional<std::array<float, 3>> light;
    std::optional<float> ambient;
    // 0 means no turntable: one picture at spin 0, written to output exactly as given. The option
    // itself only accepts 1 to 3600.
    int turntable = 0;
};

// Binds each option to a field of o. The option functions capture o by reference, so o must
// outlive app.parse.
void Describe(CLI::App &app, Options &o) {
    app.add_option("FILE", o.file, "Object data file (.q3d)")->type_name("")->required();
    // OBJECT is optional to the parser. main demands it or --all after parsing, and excludes makes
    // giving both a usage error.
    auto *object = app.add_option("OBJECT", o.object, "Name of the object to draw (its tag)")
                       ->type_name("NAME");
    auto *all = app.add_flag("--all", o.all, "Draw every object of FILE, side by side");
    object->excludes(all);
    app.add_option("-o,--output", o.output, "PNG file to write")->type_name("OUT.png")->required();
    app.add_option("--mode", o.mode, "0 wireframe, 1 solid, 2 halftone, 3 Gouraud [2]")
        ->type_name("0|1|2|3")
        ->check(CLI::IsMember({0, 1, 2, 3}).description(""));
    pvtool::AddFrameSizeOption(
        app, o.size, "Picture size WxH (each object's with --all), up to 4096x4096 [640x480]");
    pvtool::AddDisplayOption(
        app, o.display,
        "Emulated display: palette, palette-alt or truecolor [POLVEX_DISPLAY, else palette]");
    app.add_option("--yaw", o.place.yaw,
                   "Heading of the camera around the model, degrees anticlockwise from +x [-60]")
        ->type_name("DEG")
        ->check(CLI::Range(-3600.0, 3600.0).description(""));
    app.add_option("--pitch", o.place.pitch,
                   "Elevation of the camera, degrees above the horizon, -90 to 90 [25]")
        ->type_name("DEG")
        ->check(CLI::Range(-90.0, 90.0).description(""));
    // The optional is set only when --distance appears, so leaving it out still means a fitted
    // distance.
    app.add_option_function<double>(
           "--distance", [&o](double d) { o.place.distance = d; },
           "Camera distance from the model's centre, model units [fitted to the model]")
        ->type_name("D")
        ->check(CLI::PositiveNumber.description(""));
    // --light and --ambient stay empty unless given; Render then keeps the library's own value for
    // whichever one is missing.
    app.add_option_function<std::string>(
           "--light", [&o](const std::string &text) { o.light = pvtool::ParseTriple(text); },
           "Direction the light travels, X,Y,Z [the library's light]")
        ->type_name("X,Y,Z")
        ->check(pvtool::Accepts(pvtool::ParseTriple, "three numbers X,Y,Z"));
    app.add_option_function<float>(
           "--ambient", [&o](float a) { o.ambient = a; }, "Ambient share of the light, 0 to 1")
        ->type_name("A")
        ->check(CLI::Range(0.0, 1.0).description(""));
    app.add_option("--turntable", o.turntable,
                   "Draw N pictures (up to 3600), the model turned a further 1/N turn in "
                   "each: OUT-0001.png, OUT-0002.png, ...")
        ->type_name("N")
        ->check(CLI::Range(1, kLargestTurntable).description(""));
    app.footer(
        "The model's centre is put at the origin; a turntable turns the model about the\n"
        "vertical axis while camera and light stay.\n"
        "Exit status: 0 written; 1 the file, an object or a picture failed (the library's\n"
        "message on standard error); 2 bad usage.\n");
}

// OUT.png for a single picture; OUT-0001.png and so on for a turntable.
std::string PicturePath(const Options &o, int frame) {
    // Example: output "spin.png" with frame 0 gives "spin-0001.png". Output "spin" gives the same
    // name, because the ".png" is stripped only when the name is longer than those four
    // characters.
    if (o.turntable == 0) return o.output;
    std::string stem = o.output;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    char number[24];  // room for any int
    std::snprintf(number, sizeof number, "-%04d.png", frame + 1);
    return stem + number;
}

// Reads the one named object, or with --all every tag name that ListObjectNames finds. It stops at
// the first failure, and the models already read stay in *models.
bool ReadModels(const Options &o, std::vector<std::unique_ptr<pvtool::ViewedModel>> *models) {
    std::vector<std::string> names{o.object};
    if (o.all) {
        names.clear();
        std::string error;
        if (!pvtool::ListObjectNames(o.file, &names, &error)) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, o.file.c_str(), error.c_str());
            return false;
        }
        // A readable file with no '*' lines yields an empty list; it is reported here, because an
        // empty sheet has nothing to draw.
        if (names.empty()) {
            std::fprintf(stderr, "%s: %s: no object (no line starts with '*')\n", kProgram,
                         o.file.c_str());
            return false;
        }
    }
    for (const std::string &name : names) {
        // The model is owned by the vector before Read runs, so its destructor still runs when
        // Read fails.
        models->push_back(std::make_unique<pvtool::ViewedModel>());
        if (!models->back()->Read(o.file, name)) return false;
    }
    return true;
}

// One picture: each model drawn in its own frame, the frames laid out in a grid.
pvtool::Picture DrawSheet(pvtool::LibrarySession &session,
                          std::vector<std::unique_ptr<pvtool::ViewedModel>> &models,
                          const std::vector<pvtool::ViewFit> &fits, const Options &o,
                          int32_t spin) {
    const int count = static_cast<int>(models.size());
    // The grid is as square as possible. For example, 5 models give ceil(sqrt 5) = 3 columns and
    // (5 + 2) / 3 = 2 rows; 1 model gives 1 x 1.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    PvPatBlt(0);
    pvtool::Picture sheet = pvtool::TiledPicture(session.Capture(), columns, rows);
    for (int i = 0; i < count; ++i) {
        // Each model gets a freshly cleared frame, as DrawModel expects. Its capture goes to
        // column i % columns, row i / columns; with 3 columns, model 4 lands at x = width, y =
        // height.
        PvPatBlt(0);
        pvtool::DrawModel(*models[i], o.place, fits[i], spin);
        pvtool::Paste(sheet, session.Capture(), i % columns * o.size.width,
                      i / columns * o.size.height);
    }
    return sheet;
}

// Returns the exit status. The library must be open and configured before the models are read, and
// the fits must exist before any picture is drawn.
int Render(const Options &o) {
    pvtool::LibrarySession session(kProgram, o.display);
    if (!session.Open(o.size.width, o.size.height)) return 1;
    // The current light is read only so that the value not given on the command line keeps the
    // library's setting.
    if (o.light || o.ambient) {
        float direction[3];
        float ambient;
        GetLight(direction, &ambient);
        SetLight(o.light ? o.light->data() : direction, o.ambient.value_or(ambient));
    }
    SetModelMode(o.mode);
    // This is the same focal length that FitView uses, so the fitted distance and centre match
    // what the library projects.
    SetScreenDistance(pvtool::kFocalPerPixel * std::min(o.size.width, o.size.height));
    // Declared after the session, so that the models are freed before the library closes.
    std::vector<std::unique_ptr<pvtool::ViewedModel>> models;
    if (!ReadModels(o, &models)) return 1;
    const int pictures = o.turntable > 0 ? o.turntable : 1;
    // A full turn is 4096 angle units; picture k shows the model turned k / pictures of it.
    std::vector<int32_t> spins;
    for (int k = 0; k < pictures; ++k) {
        // Example: 3 pictures give spins 0, lround(1365.33) = 1365 and lround(2730.67) = 2731.
        spins.push_back(static_cast<int32_t>(std::lround(4096.0 * k / pictures)));
    }
    // One distance per model for the whole series, so that a turning model keeps its size.
    std::vector<pvtool::ViewFit> fits;
    for (const auto &model : models) {
        // FitView receives every spin, so one distance covers all turns of the series.
        fits.push_back(pvtool::FitView(*model, o.place, spins, o.size.width, o.size.height));
    }
    pvtool::ProgressBar progress(kProgram, pictures);
    for (int k = 0; k < pictures; ++k) {
        const std::string path = PicturePath(o, k);
        std::string error;
        const pvtool::Picture sheet = DrawSheet(session, models, fits, o, spins[k]);
        // The series stops at the first file that cannot be written; pictures already written stay
        // on disk.
        if (!pvtool::WritePng(path, sheet, &error)) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, path.c_str(),
                         error.c_str());
            return 1;
        }
        progress.Update(k + 1);
    }
    // Even when every picture was written, a nonzero message count from the session makes the
    // status 1.
    return session.messages() == 0 ? 0 : 1;
}

}  // namespace

// Parses the options, applies the checks the parser cannot express, and sends every usage error
// through UsageExit before anything is rendered.
int main(int argc, char **argv) {
    CLI::App app{"Draws objects of a Polvex object data file into a PNG picture.", kProgram};
    Options options;
    Describe(app, options);
    pvtool::NameFailuresAfter(app, kProgram);
    try {
        app.parse(argc, argv);
        // These errors are thrown inside the try, so they leave through the same UsageExit as the
        // parser's own errors.
        if (!options.all && options.object.empty()) {
            throw CLI::RequiredError("OBJECT or --all");
        }
        // A zero vector has no direction, so it cannot be a light.
        if (options.light && *options.light == std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
            throw CLI::ValidationError("--light", "a direction cannot be 0,0,0");
        }
    } catch (const CLI::ParseError &e) {
        return pvtool::UsageExit(app, e);
    }
    return Render(options);
}
