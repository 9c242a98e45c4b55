// Compares two outputs of gdi_cases exactly: the reference (the Windows build run under Wine)
// and ours. Prints how many cases agree in each group (operation and bitmap format), then the
// first differing case with its first differing pixel, or row padding byte, and both values.
//
//   gdi_compare [--every] REFERENCE OURS
//
// --every prints the first difference of every differing case, not only of the first.
//
// Exit status 0 when every case of the reference is in ours with the same result, 1 when any
// differs or is missing, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string name;
    bool bitmap = false;
    int width = 0, height = 0, bits = 0, stride = 0, topDown = 0;
    std::string bytes;  // the section's memory, or the decimal value
};

bool ReadCases(const char *path, std::vector<Case> &cases) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != "pvgdi 1") {
        std::fprintf(stderr, "gdi_compare: %s is not an output of gdi_cases\n", path);
        return false;
    }
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        Case c;
        fields >> kind >> c.name;
        if (kind == "value") {
            fields >> c.bytes;
        } else if (kind == "bitmap") {
            size_t size = 0;
            fields >> c.width >> c.height >> c.bits >> c.stride >> c.topDown >> size;
            c.bitmap = true;
            c.bytes.resize(size);
            in.read(c.bytes.data(), static_cast<std::streamsize>(size));
            std::string rest;
            std::getline(in, rest);
            if (!in || !rest.empty()) fields.setstate(std::ios::failbit);
        }
        if (!fields || c.name.empty()) {
            std::fprintf(stderr, "gdi_compare: %s is damaged after %zu cases\n", path,
                         cases.size());
            return false;
        }
        cases.push_back(std::move(c));
    }
    return true;
}

// "polygon/32-td/triangle" belongs to the group "polygon/32-td".
std::string Group(const std::string &name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(0, slash);
}

uint32_t Pixel(const Case &c, size_t rowStart, int x) {
    const int bytes = c.bits / 8;
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(c.bytes[rowStart + x * bytes + i]);
    return value;
}

// Where two bitmaps first differ, as the pixel (x, y counted down from the top line) and both
// values, in the section's own byte order read as a number.
std::string FirstDifference(const Case &reference, const Case &ours) {
    char text[200];
    if (reference.width != ours.width || reference.height != ours.height ||
        reference.bits != ours.bits || reference.stride != ours.stride ||
        reference.topDown != ours.topDown || reference.bytes.size() != ours.bytes.size()) {
        std::snprintf(text, sizeof text,
                      "bitmaps differ in shape (%dx%d %d bits, %zu bytes vs "
                      "%dx%d %d bits, %zu bytes)",
                      reference.width, reference.height, reference.bits, reference.bytes.size(),
                      ours.width, ours.height, ours.bits, ours.bytes.size());
        return text;
    }
    size_t offset = 0;
    while (offset < ours.bytes.size() && reference.bytes[offset] == ours.bytes[offset]) ++offset;
    const int row = static_cast<int>(offset / ours.stride);
    const int column = static_cast<int>(offset % ours.stride);
    const int y = ours.topDown ? row : ours.height - 1 - row;
    if (column >= ours.width * ours.bits / 8) {
        std::snprintf(text, sizeof text, "row padding of line %d, byte %d: %02x vs %02x", y, column,
                      static_cast<uint8_t>(reference.bytes[offset]),
                      static_cast<uint8_t>(ours.bytes[offset]));
        return text;
    }
    const int x = column / (ours.bits / 8);
    const size_t rowStart = static_cast<size_t>(row) * ours.stride;
    int differing = 0;
    for (size_t i = 0; i < ours.bytes.size(); ++i) differing += reference.bytes[i] != ours.bytes[i];
    std::snprintf(text, sizeof text, "pixel (%d, %d): %0*x vs %0*x; %d bytes differ", x, y,
                  ours.bits / 4, Pixel(reference, rowStart, x), ours.bits / 4,
                  Pixel(ours, rowStart, x), differing);
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    const bool every = argc == 4 && std::string(argv[1]) == "--every";
    if (argc != 3 && !every) {
        std::fprintf(stderr, "usage: gdi_compare [--every] REFERENCE OURS\n");
        return 2;
    }
    std::vector<Case> reference, ours;
    if (!ReadCases(argv[argc - 2], reference) || !ReadCases(argv[argc - 1], ours)) return 2;
    std::map<std::string, const Case *> byName;
    for (const Case &c : ours) byName[c.name] = &c;

    // Groups in the order the reference first names them.
    std::vector<std::string> order;
    std::map<std::string, std::pair<int, int>> tally;  // agreeing, all
    std::vector<std::pair<const Case *, const Case *>> differing;
    for (const Case &c : reference) {
        const std::string group = Group(c.name);
        if (tally.find(group) == tally.end()) order.push_back(group);
        auto &[agree, all] = tally[group];
        ++all;
        const auto found = byName.find(c.name);
        const Case *mine = found == byName.end() ? nullptr : found->second;
        if (mine != nullptr && mine->bitmap == c.bitmap && mine->bytes == c.bytes &&
            mine->width == c.width && mine->height == c.height && mine->bits == c.bits &&
            mine->topDown == c.topDown) {
            ++agree;
            continue;
        }
        differing.emplace_back(&c, mine);
    }
    if (ours.size() != reference.size()) {
        std::printf("case lists differ: %zu in the reference, %zu in ours\n", reference.size(),
                    ours.size());
    }
    int agreeing = 0;
    for (const std::string &group : order) {
        const auto [agree, all] = tally[group];
        agreeing += agree;
        std::printf("%-28s %4d of %4d agree\n", group.c_str(), agree, all);
    }
    std::printf("%-28s %4d of %4zu agree\n", "all", agreeing, reference.size());
    if (differing.empty()) return ours.size() == reference.size() ? 0 : 1;

    for (size_t i = 0; i < (every ? differing.size() : 1); ++i) {
        const auto [theirs, mine] = differing[i];
        std::printf("%s: %s: ", i == 0 ? "first difference" : "difference", theirs->name.c_str());
        if (mine == nullptr) {
            std::printf("missing from ours\n");
        } else if (!theirs->bitmap || !mine->bitmap) {
            std::printf("%s vs %s\n", theirs->bytes.c_str(), mine->bytes.c_str());
        } else {
            std::printf("%s\n", FirstDifference(*theirs, *mine).c_str());
        }
    }
    return 1;
}
