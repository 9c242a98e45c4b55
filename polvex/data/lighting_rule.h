// The library's lighting rule, shared by the load-time pre-lit colours and the per-frame
// lighting: an intensity from ambient, diffuse and highlight terms, and the colour it gives.
// Inline, as the frame calls it once for every lit polygon or corner.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/state.h"
#include "polvex/polvex.h"

namespace pv {

// True when adding the highlight term to intensity a cannot change a, so the power need not be
// computed: with the exponent 40, |hn| <= 0.6 makes the power at most 1.4e-9 (powf within an
// ulp of it), and with |h| <= 8 a the term's magnitude stays below a 2^-26, under half the
// spacing of floats next to a on either side (the spacing below a power of two is half the one
// above), so a + term rounds to a. Subnormal a: the term rounds to zero. Not-a-number inputs
// fail the comparisons and take the power.
inline bool HighlightVanishes(float hn, float highlight, float a) {
    return g_state.highlightPower == 40.0f && std::fabs(hn) <= 0.6f &&
           std::fabs(highlight) <= 8.0f * a;
}

// Intensity 0 to 2 for unit normal n, unit light direction light (the way the light travels)
// and unit half vector half; the highlight term is added only when takeHighlight is set.
inline float ShadeIntensity(const Vector3 &n, const Vector3 &light, const Vector3 &half,
                            bool takeHighlight, float highlight) {
    const float ambient = g_state.ambient;
    const float d = light.x * n.x + light.y * n.y + light.z * n.z;
    // The light travels along light, so a surface whose normal agrees with it is turned away.
    if (d > 0.0f) return ambient;
    float intensity = ambient + (1.0f - ambient) * std::fabs(d);
    if (takeHighlight) {
        const float hn = half.x * n.x + half.y * n.y + half.z * n.z;
        if (!HighlightVanishes(hn, highlight, intensity)) {
            intensity += highlight * std::pow(hn, g_state.highlightPower);
        }
    }
    if (intensity > 2.0f) intensity = 2.0f;
    // Written so that a NaN (from a non-unit or corrupt normal) also ends up as 0.
    if (!(intensity >= 0.0f)) intensity = 0.0f;
    return intensity;
}

// One channel c under intensity 0 to 2: darkened toward black up to 1, brightened toward white
// above it, truncated.
inline uint32_t ShadeChannel(float intensity, uint8_t c) {
    const float value = intensity <= 1.0f
                            ? static_cast<float>(c) * intensity
                            : (2.0f - intensity) * (static_cast<float>(c) - 255.0f) + 255.0f;
    return static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFu;
}

// The colour of a material colour under intensity 0 to 2, as 0x00BBGGRR: ShadeChannel of each
// channel, the three side by side in vector lanes where there are some (the same operations in
// the same order, so the same values).
inline uint32_t ShadeColor(float intensity, ColorBytes color) {
#if defined(__SSE2__)
    const __m128 c = _mm_setr_ps(color.red, color.green, color.blue, 0.0f);
    __m128 value;
    if (intensity <= 1.0f) {
        value = _mm_mul_ps(c, _mm_set1_ps(intensity));
    } else {
        const __m128 white = _mm_set1_ps(255.0f);
        value = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(2.0f - intensity), _mm_sub_ps(c, white)), white);
    }
    // Every lane lies in 0..255, so the saturating packs keep each value as it is.
    const __m128i channels = _mm_cvttps_epi32(value);
    const __m128i words = _mm_packs_epi32(channels, channels);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) & 0xFFFFFFu;
#else
    return ShadeChannel(intensity, color.red) | ShadeChannel(intensity, color.green) << 8 |
           ShadeChannel(intensity, color.blue) << 16;
#endif
}

}  // namespace pv
