// Pixel and colour-table comparison, and the difference picture.
#include "golden/golden_compare.h"

#include <algorithm>
#include <sstream>

namespace golden {

namespace {

// Channels of a grey pixel are always equal and these are not, so a marked pixel never looks like
// an unmarked one.
constexpr Rgb kMarked{255, 0, 255};

std::string ColorText(const Rgb &c) {
    std::ostringstream text;
    text << "(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
    return text.str();
}

// An indexed pixel shows both its stored index and the colour that index resolves to, so a message
// can tell an index change from a colour-table change.
std::string PixelText(const Image &image, int x, int y) {
    if (!image.indexed) return ColorText(image.Color(x, y));
    return "index " + std::to_string(image.indices[image.At(x, y)]) + " " +
           ColorText(image.Color(x, y));
}

// Both images must be of the same kind and hold (x, y). Indexed pictures compare indices only;
// differences in their tables are counted by CompareTables.
bool PixelDiffers(const Image &expected, const Image &actual, int x, int y) {
    if (expected.indexed)
        return expected.indices[expected.At(x, y)] != actual.indices[actual.At(x, y)];
    return !(expected.pixels[expected.At(x, y)] == actual.pixels[actual.At(x, y)]);
}

std::string Kind(const Image &image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height) +
           (image.indexed ? " palette indices" : " RGB");
}

// Walks the longer of the two tables, so an entry present in only one counts as a difference and
// prints as none. Every differing entry is counted, but only the first listed ones are described.
void CompareTables(const Image &expected, const Image &actual, int listed, Comparison &result) {
    const size_t entries = std::max(expected.palette.size(), actual.palette.size());
    for (size_t i = 0; i < entries; ++i) {
        const bool both = i < expected.palette.size() && i < actual.palette.size();
        if (both && expected.palette[i] == actual.palette[i]) continue;
        ++result.differingEntries;
        // Counting goes on past the limit so that differingEntries stays exact.
        if (static_cast<int>(result.tableEntries.size()) >= listed) continue;
        auto entry = [i](const Image &image) {
            return i < image.palette.size() ? ColorText(image.palette[i]) : std::string("none");
        };
        result.tableEntries.push_back("entry " + std::to_string(i) + ": expected " +
                                      entry(expected) + ", actual " + entry(actual));
    }
}

}  // namespace

std::string Comparison::Describe(int pixels) const {
    std::ostringstream text;
    // A kind or size mismatch stands alone, because Compare returns before counting any pixels in
    // that case.
    if (!mismatch.empty()) return mismatch + "\n";
    if (differing > 0) {
        text << differing << " of " << pixels << " pixels differ; the first (x, y: expected -> "
             << "actual):\n";
        for (const Difference &d : first)
            text << "  (" << d.x << ", " << d.y << "): " << d.expected << " -> " << d.actual
                 << "\n";
    }
    if (differingEntries > 0) {
        text << differingEntries << " colour table entries differ:\n";
        for (const std::string &entry : tableEntries) text << "  " << entry << "\n";
    }
    return text.str();
}

// Returns with only mismatch set when kind or size disagree. Otherwise it scans line by line, so
// first holds the earliest differences in reading order, and then compares tables for indexed
// pictures.
Comparison Compare(const Image &expected, const Image &actual, int listed) {
    Comparison result;
    if (expected.indexed != actual.indexed || expected.width != actual.width ||
        expected.height != actual.height) {
        result.mismatch = "expected a " + Kind(expected) + " picture, got " + Kind(actual);
        return result;
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (!PixelDiffers(expected, actual, x, y)) continue;
            ++result.differing;
            if (static_cast<int>(result.first.size()) < listed)
                result.first.push_back({x, y, PixelText(expected, x, y), PixelText(actual, x, y)});
        }
    }
    if (expected.indexed) CompareTables(expected, actual, listed, result);
    return result;
}

// The result always takes the expectation's size. Pixels outside the actual picture are marked,
// and every pixel is marked when one picture is indexed and the other is not.
Image DifferencePicture(const Image &expected, const Image &actual) {
    Image picture;
    picture.width = expected.width;
    picture.height = expected.height;
    const bool comparable = expected.indexed == actual.indexed;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const bool inside = x < actual.width && y < actual.height;
            if (!comparable || !inside || PixelDiffers(expected, actual, x, y)) {
                picture.pixels.push_back(kMarked);
                continue;
            }
            // A third of the brightness, in grey, so that any colour of marking stands out.
            const Rgb c = expected.Color(x, y);
            // The weights sum to 100, so dividing by 300 gives a third of a weighted brightness:
            // white gives 25500 / 300 = 85.
            const auto grey = static_cast<uint8_t>((30 * c.red + 59 * c.green + 11 * c.blue) / 300);
            picture.pixels.push_back({grey, grey, grey});
        }
    }
    return picture;
}

}  // namespace golden
