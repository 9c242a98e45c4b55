// The depth comparison and the sort of the polygon list.
#include "render/polygon_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pvtest {
namespace {

using pv::PolygonEntry;

// An entry with every field zeroed except its depth, which is the only field these comparison and
// sort tests vary.
PolygonEntry At(float depth) {
    PolygonEntry e{};
    e.depth = depth;
    return e;
}

// 100.9 minus 100.2 is 0.7, less than one, so both argument orders give 0. 101.3 minus 100.2 is
// 1.1, so the farther first argument gives -1 and the reverse gives 1.
TEST(DepthOrderTest, DepthsLessThanOneApartCompareEqualAndFartherComesFirst) {
    EXPECT_EQ(pv::DepthOrder(At(100.2f), At(100.9f)), 0);
    EXPECT_EQ(pv::DepthOrder(At(100.9f), At(100.2f)), 0);
    EXPECT_EQ(pv::DepthOrder(At(101.3f), At(100.2f)), -1);
    EXPECT_EQ(pv::DepthOrder(At(100.2f), At(101.3f)), 1);
    // Differences beyond int and not-a-number stay defined.
    EXPECT_EQ(pv::DepthOrder(At(-3e38f), At(3e38f)), INT32_MAX);
    // A not-a-number depth against a number gives 0, so in this comparison it is neither farther
    // nor nearer.
    EXPECT_EQ(pv::DepthOrder(At(std::nanf("")), At(1.0f)), 0);
}

// Sorts entries at the given depths and spells out SortByDepth's index order with a space after
// each index, so an empty list gives "". The order array is uint16_t, so the list size must fit in
// it.
std::string Sorted(const std::vector<float> &depths) {
    std::vector<PolygonEntry> list;
    for (float d : depths) list.push_back(At(d));
    std::vector<uint16_t> order(list.size());
    pv::SortByDepth(list.data(), static_cast<int32_t>(list.size()), order.data());
    std::string text;
    for (uint16_t k : order) text += std::to_string(k) + " ";
    return text;
}

// 1.1 apart is already enough to reorder, and the sort also separates depths one apart. In {5, 7,
// 5, 7, 6}, the two 7s come first in list order (1, 3), then the 6 (4), then the 5s (0, 2).
TEST(SortByDepthTest, FarthestFirstWithTiesInListOrder) {
    EXPECT_EQ(Sorted({100.2f, 101.3f}), "1 0 ");
    EXPECT_EQ(Sorted({5, 7, 5, 7, 6}), "1 3 4 0 2 ");
    // Both zeros are one depth; negative depths (behind the camera) come after positive ones.
    EXPECT_EQ(Sorted({-0.0f, -2.5f, 0.0f, 1e-30f, -1e-30f}), "3 0 2 4 1 ");
    // A count of zero writes no order and must not fail.
    EXPECT_EQ(Sorted({}), "");
}

// In {3, nan, 1, -nan, 2, inf, -inf}, both not-a-numbers lead in list order (1, 3) whatever their
// sign. Then come inf (5), 3 (0), 2 (4), 1 (2) and -inf (6).
TEST(SortByDepthTest, NotANumberSortsFarthestWithoutDisturbingTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Sorted({3, nan, 1, -nan, 2, inf, -inf}), "1 3 5 0 4 2 6 ");
}

// One entry, at 43.5, is farther than all the others at 42, so it moves to position 0. Position k
// then holds k - 1 up to 4321 and k after it. The index 4321 must lie below kMaxFramePolygons.
TEST(SortByDepthTest, FullListOfEqualDepthsKeepsItsOrder) {
    std::vector<PolygonEntry> list(pv::kMaxFramePolygons, At(42.0f));
    list[4321].depth = 43.5f;
    std::vector<uint16_t> order(list.size());
    pv::SortByDepth(list.data(), static_cast<int32_t>(list.size()), order.data());
    EXPECT_EQ(order[0], 4321);
    for (size_t k = 1; k < order.size(); ++k) {
        ASSERT_EQ(order[k], k <= 4321 ? k - 1 : k) << "position " << k;
    }
}

// Full lists of random depths, over a wide range, in a narrow range with many ties, and mixed
// with zeros of both signs, infinities and not-a-number: the same order as a stable sort that
// puts not-a-number first and then the farther depth first.
TEST(SortByDepthTest, RandomFullListsMatchAStableSort) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 6; ++trial) {
        std::vector<PolygonEntry> list(pv::kMaxFramePolygons);
        for (PolygonEntry &entry : list) {
            // Trial 0 and 3 spread depths widely, 1 and 4 crowd them into 64 steps of 0.25 from
            // 300, and 2 and 5 mix in the special values.
            switch (trial % 3) {
                case 0:
                    entry.depth = std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
                    break;
                case 1:
                    entry.depth = 300.0f + static_cast<float>(random() % 64) * 0.25f;
                    break;
                default: {
                    const float specials[] = {0.0f,
                                              -0.0f,
                                              std::numeric_limits<float>::infinity(),
                                              -std::numeric_limits<float>::infinity(),
                                              std::numeric_limits<float>::quiet_NaN(),
                                              1e-40f};
                    // About one entry in four takes a special value; 1e-40f is a subnormal.
                    entry.depth = random() % 4 == 0 ? specials[random() % 6]
                                                    : std::uniform_real_distribution<float>(
                                                          30.0f, 5000.0f)(random);
                }
            }
        }
        std::vector<uint16_t> order(list.size()), expected(list.size());
        pv::SortByDepth(list.data(), static_cast<int32_t>(list.size()), order.data());
        for (size_t k = 0; k < expected.size(); ++k) expected[k] = static_cast<uint16_t>(k);
        // The comparator treats all not-a-numbers as equivalent and before any number, so
        // std::stable_sort keeps their list order. Among numbers the greater depth comes first,
        // and -0.0 and 0.0 stay in list order.
        std::stable_sort(expected.begin(), expected.end(), [&](uint16_t a, uint16_t b) {
            const float da = list[a].depth, db = list[b].depth;
            if (std::isnan(da)) return !std::isnan(db);
            if (std::isnan(db)) return false;
            return da > db;
        });
        ASSERT_EQ(order, expected) << "trial " << trial;
    }
}

}  // namespace
}  // namespace pvtest
