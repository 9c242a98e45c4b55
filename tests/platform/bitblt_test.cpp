// BitBlt between DIB sections of different depths: 8-bit pixels through their colour table,
// true-colour pixels matched into an 8-bit table as GDI matches them, 8-bit copies between
// different tables by colour.
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

using pvtest::DibCanvas;
using pvtest::DibInfo;

class BitBltTest : public pvtest::PlatformTest {};

// A one-line 8-bit section with the given colour table (blue, green, red per entry).
DibInfo EightBits(int width, const std::vector<RGBQUAD> &table) {
    DibInfo description(width, -1, 8);
    for (size_t i = 0; i < table.size(); ++i) description.colors[i] = table[i];
    return description;
}

std::vector<uint8_t> Indices(const DibCanvas &canvas, int count) {
    return std::vector<uint8_t>(canvas.bits(), canvas.bits() + count);
}

TEST_F(BitBltTest, EightBitsBecomeTheirTableColoursWithAZeroFourthByte) {
    DibCanvas source(EightBits(2, {{0x30, 0x20, 0x10, 0x77}, {0xFF, 0xFE, 0xFD, 0x55}}));
    source.bits()[0] = 1;
    source.bits()[1] = 0;
    for (const int bits : {24, 32}) {
        DibCanvas dest(DibInfo(2, -1, bits), 0xEE);
        ASSERT_TRUE(dest.ready() && source.ready());
        EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
        const std::vector<uint8_t> want =
            bits == 32 ? std::vector<uint8_t>{0xFF, 0xFE, 0xFD, 0, 0x30, 0x20, 0x10, 0}
                       : std::vector<uint8_t>{0xFF, 0xFE, 0xFD, 0x30, 0x20, 0x10};
        EXPECT_EQ(Indices(dest, static_cast<int>(want.size())), want) << bits << " bits";
    }
}

// The colour's 8 x 8 x 8 cell is matched by its centre: (51, 204, 0) has its own entry, but the
// cell's centre (52, 204, 4) is nearer (55, 205, 3).
TEST_F(BitBltTest, TrueColourGoesToTheEntryNearestItsCellCentre) {
    const std::vector<RGBQUAD> table = {
        {0, 0, 0, 0}, {0, 204, 51, 0}, {3, 205, 55, 0}, {255, 255, 255, 0}};
    struct Case {
        BYTE red, green, blue;
        uint8_t index;
    };
    const Case cases[] = {
        {51, 204, 0, 2}, {55, 205, 3, 2}, {10, 10, 10, 0}, {255, 255, 255, 3}, {40, 210, 0, 1}};
    for (const int bits : {24, 32}) {
        DibCanvas source(DibInfo(5, -1, bits));
        DibCanvas dest(EightBits(5, table), 0xEE);
        ASSERT_TRUE(dest.ready() && source.ready());
        std::vector<uint8_t> want;
        for (int i = 0; i < 5; ++i) {
            uint8_t *p = source.bits() + i * (bits / 8);
            p[0] = cases[i].blue;
            p[1] = cases[i].green;
            p[2] = cases[i].red;
            want.push_back(cases[i].index);
        }
        EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 5, 1, source.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(Indices(dest, 5), want) << bits << " bits";
    }
}

TEST_F(BitBltTest, EightBitCopiesKeepIndicesWithTheSameTableAndColoursWithAnother) {
    const RGBQUAD black{0, 0, 0, 0}, red{0, 0, 255, 0}, green{0, 255, 0, 0},
        white{255, 255, 255, 0};
    // Entries 1 and 2 are both red: with the same table, index 2 stays 2.
    DibCanvas source(EightBits(4, {black, red, red, white}));
    for (int i = 0; i < 4; ++i) source.bits()[i] = static_cast<uint8_t>(i);
    DibCanvas same(EightBits(4, {black, red, red, white}), 0xEE);
    DibCanvas reversed(EightBits(4, {white, green, red, black}), 0xEE);
    ASSERT_TRUE(source.ready() && same.ready() && reversed.ready());
    EXPECT_TRUE(BitBlt(same.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(Indices(same, 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_TRUE(BitBlt(reversed.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(Indices(reversed, 4), (std::vector<uint8_t>{3, 2, 2, 0}));
}

}  // namespace
