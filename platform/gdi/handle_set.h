// A set of handles (addresses) in one open-addressed table: no block allocated per handle and
// no chain to follow, so that creating, checking and deleting an object each cost a few
// probes. The registry keeps its live objects and DCs in these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class HandleSet {
public:
    bool Contains(const void *handle) const {
        if (handle == nullptr || slots_.empty()) return false;
        for (size_t i = Home(handle);; i = (i + 1) & Mask()) {
            if (slots_[i] == handle) return true;
            if (slots_[i] == nullptr) return false;
        }
    }

    // False when handle (never null) was there already.
    bool Insert(const void *handle) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(handle);
        for (; slots_[i] != nullptr; i = (i + 1) & Mask())
            if (slots_[i] == handle) return false;
        slots_[i] = handle;
        ++count_;
        return true;
    }

    // False when handle was not there. The handles after it in its run move back, so that no
    // probe ever stops short at the hole left behind.
    bool Erase(const void *handle) {
        if (handle == nullptr || slots_.empty()) return false;
        size_t hole = Home(handle);
        for (; slots_[hole] != handle; hole = (hole + 1) & Mask())
            if (slots_[hole] == nullptr) return false;
        for (size_t i = (hole + 1) & Mask(); slots_[i] != nullptr; i = (i + 1) & Mask()) {
            // slots_[i] may fill the hole when its home does not lie cyclically in (hole, i].
            const size_t home = Home(slots_[i]);
            if (((i - home) & Mask()) >= ((i - hole) & Mask())) {
                slots_[hole] = slots_[i];
                hole = i;
            }
        }
        slots_[hole] = nullptr;
        --count_;
        return true;
    }

    size_t size() const { return count_; }

    // Calls f(handle) for every handle, in no particular order.
    template <class F>
    void ForEach(F f) const {
        for (const void *h : slots_)
            if (h != nullptr) f(h);
    }

private:
    size_t Mask() const { return slots_.size() - 1; }
    // Objects are at least 8-byte aligned: the low bits carry nothing, the multiply spreads
    // the rest over the top bits, which pick the slot.
    size_t Home(const void *handle) const {
        const uint64_t bits = reinterpret_cast<uintptr_t>(handle) >> 3;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        std::vector<const void *> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        shift_ = 64;
        for (size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
        count_ = 0;
        for (const void *h : old)
            if (h != nullptr) Insert(h);
    }

    std::vector<const void *> slots_;  // empty, or a power of two at most half full
    size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace platform
