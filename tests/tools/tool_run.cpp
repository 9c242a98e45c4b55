// Tool runs, PNG reading and picture expectations for the tools' tests.
#include "tools/tool_run.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pvtest {

namespace {

// Wraps text in single quotes for the shell and turns each ' into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadText(const std::filesystem::path &path) {
    // A missing file leaves the stream failed, so the two iterators meet at once and the result is
    // empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the test program started (ctest's working folder for the suite), before any test
// moved into a folder of its own.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

std::filesystem::path ExpectedFolder() {
    // It lies under the source tree, so POLVEX_GOLDEN_UPDATE writes the expectations where the
    // tests later read them.
    return std::filesystem::path(POLVEX_SOURCE_DIR) / "tests" / "tools" / "expected";
}

// libpng reports through longjmp; the text is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string *>(png_get_error_ptr(png)) = message;
    // Jumps back to the setjmp in Decode, since libpng's error handler must not return.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool Decode(std::FILE *file, PngPicture *out, std::string *error) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = "out of memory";
        return false;
    }
    // Any libpng error after this point lands here, with *error already set by OnPngError.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Only 8-bit, non-interlaced palette or RGB pictures are accepted. Each row can then be read
    // in one pass, and each byte is one index or one channel; RGBA and grey pictures fail.
    if (depth != 8 || (type != PNG_COLOR_TYPE_PALETTE && type != PNG_COLOR_TYPE_RGB) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = "not an 8-bit palette or RGB picture";
        return false;
    }
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    out->indexed = type == PNG_COLOR_TYPE_PALETTE;
    out->palette.clear();
    if (out->indexed) {
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        for (int i = 0; i < count; ++i) {
            out->palette.push_back({colors[i].red, colors[i].green, colors[i].blue});
        }
    }
    // A 64-wide RGB picture has 192 bytes per row, and 48 rows make 9216 bytes.
    const size_t rowBytes = static_cast<size_t>(out->width) * (out->indexed ? 1 : 3);
    out->pixels.assign(rowBytes * out->height, 0);
    // Rows arrive top first into consecutive slices, the layout that ColorAt and Crop index.
    for (int y = 0; y < out->height; ++y) png_read_row(png, &out->pixels[y * rowBytes], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

ToolRun RunTool(const std::string &program, const std::vector<std::string> &args) {
    // env -u drops POLVEX_DISPLAY for the child only. Each argument is quoted so that spaces and
    // quotes reach the tool unchanged.
    std::string command = "env -u POLVEX_DISPLAY " + Quoted(program);
    for (const std::string &arg : args) command += " " + Quoted(arg);
    command += " >tool-out.txt 2>tool-err.txt";
    ToolRun run;
    const int raw = std::system(command.c_str());
    // system returns -1 when no shell could be run, and WIFEXITED is false when the tool was ended
    // by a signal; both give -1.
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadText("tool-out.txt");
    run.err = ReadText("tool-err.txt");
    std::filesystem::remove("tool-out.txt");
    std::filesystem::remove("tool-err.txt");
    return run;
}

std::array<uint8_t, 3> PngPicture::ColorAt(int x, int y) const {
    const size_t at = static_cast<size_t>(y) * width + x;
    // palette.at throws std::out_of_range for an index past the palette's end.
    if (indexed) return palette.at(pixels[at]);
    return {pixels[3 * at], pixels[3 * at + 1], pixels[3 * at + 2]};
}

bool ReadPng(const std::filesystem::path &path, PngPicture *out, std::string *error) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot open " + path.string();
        return false;
    }
    const bool decoded = Decode(file, out, error);
    std::fclose(file);
    return decoded;
}

std::string PictureDifference(const PngPicture &a, const PngPicture &b) {
    std::ostringstream out;
    // The checks run from coarse to fine, so a size mismatch is reported before any pixels that
    // could not be compared.
    if (a.indexed != b.indexed) return "one picture is indexed, the other RGB";
    if (a.width != b.width || a.height != b.height) {
        out << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x"
            << b.height;
        return out.str();
    }
    if (a.palette != b.palette) return "palettes differ";
    const int bytes = a.indexed ? 1 : 3;
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.width + x) * bytes;
            bool same = true;
            for (int k = 0; k < bytes; ++k) same = same && a.pixels[at + k] == b.pixels[at + k];
            if (same) continue;
            // Every differing pixel is counted, but only the first eight are listed, each as a/b
            // per byte. For example: "2 pixels differ, first at (3,4): 10/12 (5,4): 7/9".
            if (++differing <= 8) {
                out << " (" << x << "," << y << "):";
                for (int k = 0; k < bytes; ++k) {
                    out << " " << int(a.pixels[at + k]) << "/" << int(b.pixels[at + k]);
                }
            }
        }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ, first at" + out.str();
}

void ExpectPictureMatches(const std::filesystem::path &actual, const std::string &name) {
    const std::filesystem::path expected = ExpectedFolder() / (name + ".png");
    const char *update = std::getenv("POLVEX_GOLDEN_UPDATE");
    // Only the exact value 1 updates. The expectation is then overwritten from actual, and the
    // test passes without any comparison.
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(ExpectedFolder());
        std::filesystem::copy_file(actual, expected,
                                   std::filesystem::copy_options::overwrite_existing);
        std::printf("wrote the expectation %s\n", expected.c_str());
        return;
    }
    PngPicture got, want;
    std::string error;
    ASSERT_TRUE(ReadPng(actual, &got, &error)) << error;
    std::string difference;
    if (!std::filesystem::exists(expected)) {
        difference = "no expectation " + expected.string() +
                     "; look at the picture, then write it with POLVEX_GOLDEN_UPDATE=1";
    } else if (!ReadPng(expected, &want, &error)) {
        difference = error;
    } else {
        difference = PictureDifference(got, want);
        // got/expected names the order of the a/b values from PictureDifference.
        if (!difference.empty()) difference = "got/expected: " + difference;
    }
    if (difference.empty()) return;
    // Kept outside the test's own folder, which goes when the test ends.
    const std::filesystem::path kept = kStartFolder / "failed" / (name + ".png");
    // The copy outlives the test's folder, so the drawn picture can be looked at or turned into an
    // expectation.
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(actual, kept, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << name << ": " << difference << "\nthe picture drawn is kept as " << kept;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path &path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

void WriteBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
    // Opening an ofstream truncates the file, so it ends up holding exactly these bytes.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path &path, const std::string &text) {
    // Binary mode writes newlines unchanged, so the model text lands byte for byte.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace pvtest
