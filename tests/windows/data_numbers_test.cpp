// Numbers of tagged data files read on Windows: the same values as everywhere, whatever decimal
// separator the C runtime's locale has.
#include <gtest/gtest.h>
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "answered_boxes.h"
#include "polvex/polvex.h"

namespace pvtest {
namespace {

class DataNumbers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OpenPolvex(1), 1); }
    void TearDown() override {
        ClosePolvex();
        std::remove("pvdebug.txt");
        std::remove(kFile);
        std::setlocale(LC_ALL, "C");
    }

    std::vector<float> Floats(const char *content) {
        std::FILE *file = std::fopen(kFile, "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return {};
        std::fputs(content, file);
        std::fclose(file);
        float *data = nullptr;
        const int32_t count = ReadDataFloat(&data, kFile, "ball");
        std::vector<float> values;
        if (count > 0) values.assign(data, data + count);
        PvFree(data);
        EXPECT_TRUE(AnsweredBoxes::Take().empty());
        return values;
    }

    static constexpr const char *kFile = "numbers.txt";
};

TEST_F(DataNumbers, FloatsAreTheLeadingDecimalNumberInEveryLocale) {
    const char *content =
        "*ball 2.5e1 -0.5 .5 3. +7.25 1e 1e+2x abc inf 0x10 1e39 -1e39 1e-50 0.1 "
        "3.4028235e38 1e-40 16777217\n";
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> expected = {25.0f,  -0.5f, 0.5f,          3.0f,   7.25f,      1.0f,
                                         100.0f, 0.0f,  0.0f,          0.0f,   inf,        -inf,
                                         0.0f,   0.1f,  3.4028235e38f, 1e-40f, 16777216.0f};
    // The C locale, and locales whose decimal separator is a comma (their names on Windows and
    // in the newer form); one the runtime does not know is left out.
    for (const char *locale : {"C", "German_Germany.1252", "de-DE", "French_France.1252"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr) continue;
        EXPECT_EQ(Floats(content), expected) << "locale " << locale;
    }
}

}  // namespace
}  // namespace pvtest
