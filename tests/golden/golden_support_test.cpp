// The golden suite's own machinery: PNG round trips keep indices, colour tables and colours;
// a single changed pixel or table entry is found, named and marked; a missing expectation fails
// and tells how to make one; the update setting writes only what is new or changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "golden/golden_compare.h"
#include "golden/golden_image.h"
#include "golden/golden_store.h"
#include "support/test_folder.h"

namespace golden {
namespace {

namespace fs = std::filesystem;

// 5 x 3 indices counting up from 10 through a table of 256 distinct colours.
Image Indexed() {
    Image image;
    image.width = 5;
    image.height = 3;
    image.indexed = true;
    for (int i = 0; i < 256; ++i)
        image.palette.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    // Position i holds index 10 + i, so (3, 2) at position 13 holds 23, and (0, 1) at position 5
    // holds 15.
    for (int i = 0; i < 15; ++i) image.indices.push_back(static_cast<uint8_t>(10 + i));
    return image;
}

Image Rgb3x2() {
    Image image;
    image.width = 3;
    image.height = 2;
    // Six colours, no two alike. Position 4 is (1, 1), the white pixel that the colour test
    // changes.
    image.pixels = {{1, 2, 3}, {250, 0, 7}, {9, 9, 9}, {0, 0, 0}, {255, 255, 255}, {17, 34, 51}};
    return image;
}

// Both folders go under root, so these tests never touch the expectations compiled into the suite.
Store FolderStore(const fs::path &root, bool update = false) {
    Store store;
    store.expected = root / "expected";
    store.failures = root / "failures";
    store.update = update;
    return store;
}

class GoldenSupport : public ::testing::Test {
protected:
    pvtest::TestFolder folder;
};

TEST_F(GoldenSupport, PngRoundTripsKeepIndicesTableAndColours) {
    for (const Image &image : {Indexed(), Rgb3x2()}) {
        // The file goes to a relative path in the current directory. The indexed image checks that
        // all 256 table entries and every index come back unchanged, and the RGB image checks
        // colour order.
        ASSERT_TRUE(WritePng("round.png", image));
        Image back;
        std::string error;
        ASSERT_TRUE(ReadPng("round.png", back, error)) << error;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.indexed, image.indexed);
        EXPECT_EQ(back.indices, image.indices);
        EXPECT_EQ(back.palette, image.palette);
        EXPECT_EQ(back.pixels, image.pixels);
    }
    std::string error;
    Image none;
    EXPECT_FALSE(ReadPng("missing.png", none, error));
    EXPECT_EQ(error, "cannot be opened");
}

TEST_F(GoldenSupport, OneChangedIndexIsFoundNamedAndMarked) {
    const Image expected = Indexed();
    Image actual = expected;
    // Index 23 at (3, 2) becomes 200. Its colour changes too, so each side of the message shows
    // both index and colour.
    actual.indices[actual.At(3, 2)] = 200;
    const Comparison c = Compare(expected, actual);
    EXPECT_FALSE(c.Same());
    EXPECT_EQ(c.differing, 1);
    ASSERT_EQ(c.first.size(), 1u);
    EXPECT_EQ(c.first[0].x, 3);
    EXPECT_EQ(c.first[0].y, 2);
    EXPECT_EQ(c.first[0].expected, "index 23 (23,232,11)");
    EXPECT_EQ(c.first[0].actual, "index 200 (200,55,100)");
    // The total of 15 is the 5 x 3 pixel count passed in, as the store passes the expectation's
    // width times height.
    EXPECT_EQ(c.Describe(15),
              "1 of 15 pixels differ; the first (x, y: expected -> actual):\n"
              "  (3, 2): index 23 (23,232,11) -> index 200 (200,55,100)\n");

    const Image diff = DifferencePicture(expected, actual);
    ASSERT_FALSE(diff.indexed);
    for (int y = 0; y < diff.height; ++y) {
        for (int x = 0; x < diff.width; ++x) {
            const Rgb shown = diff.Color(x, y);
            const bool marked = shown == Rgb{255, 0, 255};
            EXPECT_EQ(marked, x == 3 && y == 2) << x << ", " << y;
            // Elsewhere a dimmed grey.
            if (!marked) {
                // Greys stay at a third of full brightness or below: white maps to 85, which is
                // why the bound is 90.
                EXPECT_TRUE(shown.red == shown.green && shown.green == shown.blue &&
                            shown.red < 90);
            }
        }
    }
}

TEST_F(GoldenSupport, ChangedTableEntryKindOrSizeIsADifference) {
    Image table = Indexed();
    // Entry 7 is not among the indices 10 to 24 that are used, so no pixel differs and only the
    // table does.
    table.palette[7] = {0, 0, 0};
    const Comparison entry = Compare(Indexed(), table);
    EXPECT_EQ(entry.differing, 0);
    EXPECT_EQ(entry.differingEntries, 1);
    EXPECT_FALSE(entry.Same());
    EXPECT_EQ(entry.tableEntries,
              (std::vector<std::string>{"entry 7: expected (7,248,3), actual (0,0,0)"}));

    Image rgb = Rgb3x2();
    // Position 4 of a 3-wide image is x = 1, y = 1.
    rgb.pixels[4] = {255, 255, 254};
    const Comparison colour = Compare(Rgb3x2(), rgb);
    EXPECT_EQ(colour.differing, 1);
    ASSERT_EQ(colour.first.size(), 1u);
    EXPECT_EQ(colour.first[0].x, 1);
    EXPECT_EQ(colour.first[0].y, 1);

    // A kind mismatch is reported before any pixel is scanned, naming the size and kind of both
    // pictures.
    EXPECT_EQ(Compare(Indexed(), Rgb3x2()).mismatch,
              "expected a 5x3 palette indices picture, got 3x2 RGB");
}

TEST_F(GoldenSupport, MissingExpectationFailsWithTheWayToCreateItAndWritesNoExpectation) {
    // Updating is off here, so a missing expectation must fail and write only into the failures
    // folder.
    const Store store = FolderStore(fs::current_path());
    const ::testing::AssertionResult result = MatchesExpectation(store, "lonely", Indexed());
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("no expectation for lonely"), std::string::npos) << message;
    EXPECT_NE(message.find("tools/update-golden.sh"), std::string::npos) << message;
    EXPECT_NE(message.find("POLVEX_GOLDEN_UPDATE=1"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(store.expected / "lonely.png"));
    EXPECT_TRUE(fs::exists(store.failures / "lonely.actual.png"));
}

TEST_F(GoldenSupport, DifferenceFailsListingPixelsAndWritingThePictures) {
    const Store store = FolderStore(fs::current_path());
    fs::create_directories(store.expected);
    ASSERT_TRUE(WritePng((store.expected / "one.png").string(), Indexed()));
    // The unchanged picture must match the stored copy before a change is tested against it.
    EXPECT_TRUE(MatchesExpectation(store, "one", Indexed()));
    Image actual = Indexed();
    // At (0, 1), index 15, whose colour is (15,240,7), becomes index 0, which shows (0,255,0).
    actual.indices[actual.At(0, 1)] = 0;
    const ::testing::AssertionResult result = MatchesExpectation(store, "one", actual);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("1 of 15 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("(0, 1): index 15 (15,240,7) -> index 0 (0,255,0)"), std::string::npos)
        << message;
    for (const char *suffix : {".actual.png", ".expected.png", ".diff.png"}) {
        const fs::path written = store.failures / (std::string("one") + suffix);
        EXPECT_TRUE(fs::exists(written)) << written;
        EXPECT_NE(message.find(written.string()), std::string::npos) << message;
    }
    Image stored;
    std::string error;
    ASSERT_TRUE(ReadPng((store.expected / "one.png").string(), stored, error)) << error;
    // Without updating, a failing comparison must leave the stored expectation as it was.
    EXPECT_TRUE(Compare(Indexed(), stored).Same()) << "a failing comparison wrote the expectation";
}

TEST_F(GoldenSupport, UpdateWritesNewAndChangedExpectationsOnlyForTheirOwner) {
    const Store store = FolderStore(fs::current_path(), true);
    EXPECT_TRUE(MatchesExpectation(store, "fresh", Indexed()));
    const fs::path path = store.expected / "fresh.png";
    ASSERT_TRUE(fs::exists(path));
    const auto written = fs::last_write_time(path);
    // Moving the file's time back lets the next call show that an unchanged match is not
    // rewritten, since a rewrite would move the time forward again.
    fs::last_write_time(path, written - std::chrono::hours(1));
    EXPECT_TRUE(MatchesExpectation(store, "fresh", Indexed()));
    EXPECT_EQ(fs::last_write_time(path), written - std::chrono::hours(1))
        << "an unchanged expectation was rewritten";

    Image changed = Indexed();
    changed.indices[0] = 99;
    // With owner false, the differing picture fails even in update mode and nothing is written.
    EXPECT_FALSE(MatchesExpectation(store, "fresh", changed, false))
        << "a test sharing another's expectation never writes it";
    // The owner in update mode writes the changed picture and passes. Reading the file back
    // confirms that it now holds exactly that picture.
    EXPECT_TRUE(MatchesExpectation(store, "fresh", changed));
    Image stored;
    std::string error;
    ASSERT_TRUE(ReadPng(path.string(), stored, error)) << error;
    EXPECT_TRUE(Compare(changed, stored).Same());
}

}  // namespace
}  // namespace golden
