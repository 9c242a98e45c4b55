// Material joining by colour: equal materials first, then ever coarser colour cells.
#include "materials.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace pvimport {
namespace {

// This keeps three decimals. For example, 0.12345 becomes 123.45, which rounds to 123 and gives
// 0.123.
double Rounded(double highlight) {
    return std::round(highlight * 1000.0) / 1000.0;
}

using Key = std::tuple<int, int, int, long>;

// The cell of a material when each channel drops shift low bits (0: the material itself).
Key KeyOf(const Material &m, int shift) {
    // At shift 0 the highlight key is in thousandths, so materials equal after Rounded share a
    // key. Beyond that, highlights fall into quarters: 0.3 gives lround(1.2) = 1 and 0.4 gives
    // lround(1.6) = 2. Channels drop low bits: at shift 3, red 200 and 205 both become 25.
    const long highlight =
        shift == 0 ? std::lround(m.highlight * 1000.0) : std::lround(m.highlight * 4.0);
    return {m.red >> shift, m.green >> shift, m.blue >> shift, highlight};
}

// A Group holds channel and highlight sums, each weighted by triangle uses, so that Join can
// divide them by weight into means.
struct Group {
    double red = 0, green = 0, blue = 0, highlight = 0;
    size_t weight = 0;
    size_t heaviest = 0;  // uses of the member that names the group
    std::string name;
    uint32_t index = 0;
};

// Maps every used material to a group of materials with the same key.
std::vector<uint32_t> Join(const std::vector<Material> &materials, const std::vector<size_t> &uses,
                           int shift, std::vector<Material> &joined) {
    std::map<Key, Group> groups;
    std::vector<Key> keys(materials.size());
    // Keys are kept in first-appearance order, so joined materials follow the source order rather
    // than the map's key order.
    std::vector<Key> order;
    for (size_t k = 0; k < materials.size(); ++k) {
        if (uses[k] == 0) continue;
        const Material &m = materials[k];
        keys[k] = KeyOf(m, shift);
        auto [it, inserted] = groups.try_emplace(keys[k]);
        if (inserted) order.push_back(keys[k]);
        Group &g = it->second;
        const double w = static_cast<double>(uses[k]);
        g.red += m.red * w, g.green += m.green * w, g.blue += m.blue * w;
        g.highlight += m.highlight * w;
        g.weight += uses[k];
        // The comparison is strict, so on a tie the earlier material keeps naming the group.
        if (uses[k] > g.heaviest) g.heaviest = uses[k], g.name = m.name;
    }
    joined.clear();
    for (const Key &key : order) {
        Group &g = groups[key];
        const double w = static_cast<double>(g.weight);
        Material m;
        m.name = g.name;
        // This is the weighted mean. For example, red 100 used three times and red 200 used once
        // gives (300 + 200) / 4 = 125. A group exists only for a used material, so w is never
        // zero.
        m.red = static_cast<uint8_t>(std::lround(g.red / w));
        m.green = static_cast<uint8_t>(std::lround(g.green / w));
        m.blue = static_cast<uint8_t>(std::lround(g.blue / w));
        m.highlight = Rounded(g.highlight / w);
        g.index = static_cast<uint32_t>(joined.size());
        joined.push_back(m);
    }
    // Unused materials map to 0, and no triangle refers to them.
    std::vector<uint32_t> map(materials.size(), 0);
    for (size_t k = 0; k < materials.size(); ++k) {
        if (uses[k] != 0) map[k] = groups[keys[k]].index;
    }
    return map;
}

}  // namespace

TriangleMesh UniteMaterials(const TriangleMesh &in, size_t limit, MaterialCounts &counts) {
    // The highlights are rounded on a copy, so in stays unchanged.
    std::vector<Material> materials = in.materials;
    for (Material &m : materials) m.highlight = Rounded(m.highlight);
    std::vector<size_t> uses(materials.size(), 0);
    // Each triangle's material must index in.materials.
    for (const Triangle &t : in.triangles) ++uses[t.material];
    counts.before = materials.size();
    counts.used = 0;
    for (size_t u : uses) counts.used += u != 0;

    TriangleMesh out = in;
    std::vector<uint32_t> map;
    // Shift 0 joins only equal materials. Each further step coarsens the colour cells, and the
    // first shift whose result fits the limit is kept. At shift 8 every channel becomes 0, so only
    // the highlight quarters separate groups. If that still exceeds the limit, the shift-8 result
    // stands.
    for (int shift = 0; shift <= 8; ++shift) {
        map = Join(materials, uses, shift, out.materials);
        if (out.materials.size() <= limit) break;
    }
    for (Triangle &t : out.triangles) t.material = map[t.material];
    counts.after = out.materials.size();
    return out;
}

}  // namespace pvimport
