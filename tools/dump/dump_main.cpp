// polvex-dump: turns a frame dump file back into pictures, one PNG per frame, by drawing each
// recorded polygon with the library's halftone filler as rendering mode 4 drew it; and tells
// what the file holds.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/cli_options.h"
#include "common/cli_usage.h"
#include "common/library_session.h"
#include "common/option_values.h"
#include "common/png_file.h"
#include "common/progress_bar.h"
#include "dump/dump_reader.h"
#include "polvex/polvex.h"

namespace {

// This name prefixes every message, labels the progress bar and is passed to the library session.
constexpr const char *kProgram = "polvex-dump";

struct Options {
    std::string file;
    std::string directory;
    // The default size is 640x480, used when --size is not given.
    pvtool::FrameSize size{640, 480};
    std::optional<PlatformDisplay> display;
    bool summary = false;
};

void Describe(CLI::App &app, Options &o) {
    app.add_option("FILE", o.file, "Frame dump file (POLVEX.3DQ)")->type_name("")->required();
    app.add_option("-o,--output", o.directory, "Folder for frame-0001.png, frame-0002.png, ...")
        ->type_name("DIR");
    pvtool::AddFrameSizeOption(app, o.size, "Frame size of the recording, WxH [640x480]");
    pvtool::AddDisplayOption(app, o.display,
                             "Display of the recording: palette, palette-alt or truecolor "
                             "[POLVEX_DISPLAY, else palette]");
    app.add_flag("--summary", o.summary,
                 "Print the number of frames, the polygons of each and the colours used");
    app.footer(
        "The file holds neither the frame size nor the display: give those of the recording\n"
        "to get its frames exactly. Of a file cut short or damaged, the frames before the\n"
        "damage are written, and standard error tells where reading stopped.\n"
        "Exit status: 0 all read; 1 the file could not be read to its end or a picture\n"
        "could not be written; 2 bad usage.\n");
}

// An "s" is added for every count but 1: (1, "frame") gives "1 frame", and (0, "frame") gives "0
// frames".
std::string Counted(size_t count, const char *thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Polygons(size_t count) {
    return Counted(count, "polygon");
}

// What --summary prints, gathered frame by frame.
struct Tally {
    std::vector<size_t> polygons;            // per frame
    // The key is the polygon's colour as color() packs it, with red in the low byte.
    std::map<uint32_t, size_t> colorCounts;  // 0x00BBGGRR -> polygons

    void Add(const pvtool::DumpFrame &frame) {
        polygons.push_back(frame.polygons.size());
        for (const pvtool::DumpPolygon &p : frame.polygons) ++colorCounts[p.color()];
    }

    void Print(const std::string &file) const {
        size_t total = 0;
        for (size_t n : polygons) total += n;
        std::printf("%s: %s, %s\n", file.c_str(), Counted(polygons.size(), "frame").c_str(),
                    Polygons(total).c_str());
        for (size_t k = 0; k < polygons.size(); ++k) {
            std::printf("frame %zu: %s\n", k + 1, Polygons(polygons[k]).c_str());
        }
        // Most used first; equal counts in colour order.
        std::vector<std::pair<uint32_t, size_t>> colors(colorCounts.begin(), colorCounts.end());
        // std::map is ordered by key, and the stable sort keeps that ascending colour order among
        // equal counts.
        std::stable_sort(colors.begin(), colors.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        std::printf("colours: %zu\n", colors.size());
        for (const auto &[color, count] : colors) {
            // The key is unpacked into #rrggbb: 0x00336699 prints as #996633.
            std::printf("  #%02x%02x%02x %s\n", color & 0xFF, (color >> 8) & 0xFF,
                        (color >> 16) & 0xFF, Polygons(count).c_str());
        }
    }
};

// Frame numbers are 1-based and zero-padded to four digits, so frame 7 gives frame-0007.png inside
// directory.
std::string FramePath(const std::string &directory, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return (std::filesystem::path(directory) / name).string();
}

// The session must already be opened at the recording's size, because the fills draw into its
// frame and Capture reads that frame back.
bool WriteFrame(const pvtool::LibrarySession &session, const pvtool::DumpFrame &frame,
                const std::string &path) {
    // As in rendering mode 4: the host cleared the frame, then the halftone filler drew each
    // record in file order, which is the order of drawing.
    PvPatBlt(0);
    for (const pvtool::DumpPolygon &p : frame.polygons) {
        PvFillPolygonHalftone(p.corners.data(), static_cast<int32_t>(p.corners.size()), p.color());
    }
    std::string error;
    if (pvtool::WritePng(path, session.Capture(), &error)) return true;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, path.c_str(), error.c_str());
    return false;
}

// A stop frame of 0 means reading stopped in the tag, so there is no frame start or kept count to
// report.
void ReportStop(const Options &o, const pvtool::DumpReader &reader, int kept) {
    if (reader.stopFrame() == 0) {
        std::fprintf(stderr, "%s: %s: stopped at byte %llu: %s\n", kProgram, o.file.c_str(),
                     static_cast<unsigned long long>(reader.stopOffset()), reader.reason().c_str());
        return;
    }
    std::fprintf(stderr,
                 "%s: %s: stopped at byte %llu in frame %d (which began at byte %llu): %s; "
                 "kept %d frames\n",
                 kProgram, o.file.c_str(), static_cast<unsigned long long>(reader.stopOffset()),
                 reader.stopFrame(), static_cast<unsigned long long>(reader.frameStart()),
                 reader.reason().c_str(), kept);
}

int Convert(const Options &o, std::FILE *file) {
    const bool pictures = !o.directory.empty();
    // The session is made in every run, but it is opened only when pictures are asked for. A
    // --summary run alone reads records without drawing.
    pvtool::LibrarySession session(kProgram, o.display);
    if (pictures) {
        std::error_code error;
        std::filesystem::create_directories(o.directory, error);
        if (error) {
            std::fprintf(stderr, "%s: cannot make %s: %s\n", kProgram, o.directory.c_str(),
                         error.message().c_str());
            return 1;
        }
        if (!session.Open(o.size.width, o.size.height)) return 1;
    }
    struct stat info {};
    // The file size is the progress total. When fstat fails it is 0, which ProgressBar turns into
    // a total of 1.
    const int64_t size = fstat(fileno(file), &info) == 0 ? info.st_size : 0;
    pvtool::ProgressBar progress(kProgram, size);
    pvtool::DumpReader reader(file);
    Tally tally;
    pvtool::DumpFrame frame;
    pvtool::DumpReader::Result result = reader.Start();
    // Next runs only after Start succeeded. Because the assignment sits in the condition, result
    // still holds kEnd or kStopped once the loop ends.
    while (result == pvtool::DumpReader::Result::kFrame &&
           (result = reader.Next(&frame)) == pvtool::DumpReader::Result::kFrame) {
        tally.Add(frame);
        // The tally has just counted this frame, so the first frame is number 1.
        const int number = static_cast<int>(tally.polygons.size());
        // The first picture that cannot be written ends the run with status 1, and no summary or
        // stop report is printed.
        if (pictures && !WriteFrame(session, frame, FramePath(o.directory, number))) return 1;
        // The read position in the file, against the file size, measures progress.
        progress.Update(static_cast<int64_t>(std::ftell(file)));
    }
    // The summary is printed even after a stop, and covers the whole frames read before it.
    if (o.summary) tally.Print(o.file);
    if (result == pvtool::DumpReader::Result::kStopped) {
        // kept is the number of whole frames already drawn or tallied.
        ReportStop(o, reader, static_cast<int>(tally.polygons.size()));
        return 1;
    }
    // The file was read to its end, and a nonzero count from the session's messages still gives
    // status 1.
    return session.messages() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    CLI::App app{"Draws the frames of a Polvex frame dump file (POLVEX.3DQ) into PNG pictures.",
                 kProgram};
    Options options;
    Describe(app, options);
    pvtool::NameFailuresAfter(app, kProgram);
    try {
        app.parse(argc, argv);
        // At least one of --output and --summary is required. The check is raised as a parse
        // error, so it exits like any other usage fault.
        if (options.directory.empty() && !options.summary) {
            throw CLI::RequiredError("--output or --summary");
        }
    } catch (const CLI::ParseError &e) {
        return pvtool::UsageExit(app, e);
    }
    // The file is opened here, before Convert, and closed after it on every path that returns from
    // Convert.
    std::FILE *file = std::fopen(options.file.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", kProgram, options.file.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const int status = Convert(options, file);
    std::fclose(file);
    return status;
}
