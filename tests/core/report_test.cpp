// Failure reports: texts cut to the report buffer, and file and tag names fitted into a message,
// never splitting a multi-byte character.
#include "core/report.h"

#include <string>
#include <vector>

#include "support/library_fixture.h"

namespace {

using pvtest::LibraryTest;

class ReportTest : public LibraryTest {};

std::string Repeat(const std::string &unit, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

// A text longer than the buffer keeps as many whole characters as fit in its 255 bytes: with
// an ASCII prefix of a bytes and characters of n bytes after it, (255 - a) / n of them.
TEST_F(ReportTest, LongFormattedTextsEndOnAWholeCharacter) {
    const struct {
        std::string unit;
        size_t prefix;
    } cases[] = {{"é", 0}, {"é", 1}, {"あ", 0}, {"あ", 1}, {"あ", 2}, {"😀", 0}, {"😀", 2}, {"😀", 3}};
    Open();
    for (const auto &c : cases) {
        const std::string prefix(c.prefix, 'p');
        const std::string text = prefix + Repeat(c.unit, 300);
        messages.clear();
        pv::ReportFormat("%s", text.c_str());
        const size_t kept = (pv::kReportBufferSize - 1 - c.prefix) / c.unit.size();
        EXPECT_EQ(messages.texts(), std::vector<std::string>{prefix + Repeat(c.unit, kept)})
            << c.unit << " after " << c.prefix << " bytes";
    }
    messages.clear();
    pv::ReportFormat("%s %d", "short", 7);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"short 7"});
}

// The names share the room the fixed text leaves (255 - fixed bytes): the tag at most half,
// the file the rest. A cut file keeps its end, a cut tag its start, "..." marks the cut, and a
// name with less than three bytes of room is left out.
TEST_F(ReportTest, NamesAreFittedWithoutSplittingACharacter) {
    const std::string e = "é";  // two bytes: lead C3, continuation A9
    const struct {
        const char *what;
        std::string file, tag;
        size_t fixed;
        std::string fittedFile, fittedTag;
    } cases[] = {
        {"both fit", "dir/model.q3d", "ball", 200, "dir/model.q3d", "ball"},
        // Room 20: tag 2, file 18, so "..." and the last 15 bytes, whose first byte is the
        // second half of an é: the cut moves forward to the next whole character.
        {"file cut inside a character", Repeat("x", 10) + Repeat(e, 10) + ".q3d", "ab", 235,
         "..." + Repeat(e, 5) + ".q3d", "ab"},
        // Room 20: file 5, tag 15, so 12 bytes and "...", and byte 12 is the second half of an
        // é: the cut moves back to the start of that character.
        {"tag cut inside a character", "f.q3d", "abc" + Repeat(e, 20), 235, "f.q3d",
         "abc" + Repeat(e, 4) + "..."},
        {"tag cut between characters", "f.q3d", "ab" + Repeat(e, 20), 235, "f.q3d",
         "ab" + Repeat(e, 5) + "..."},
        // Room 1: no name has room for the mark.
        {"no room", "abcdef", "ghijkl", 254, "", ""},
    };
    for (const auto &c : cases) {
        const pv::FittedNames fitted(c.file.c_str(), c.tag.c_str(), c.fixed);
        EXPECT_EQ(fitted.file(), c.fittedFile) << c.what;
        EXPECT_EQ(fitted.tag(), c.fittedTag) << c.what;
    }
}

}  // namespace
