#include "vehicle/gameplay/LaneOccupancy.h"

#include <algorithm>
#include <cmath>

void LaneOccupancy::size(std::span<const float> lanes, float length, float room) {
    lanes_.assign(lanes.begin(), lanes.end());
    // A lane is known by its place from the left, whatever order the markers come in.
    std::sort(lanes_.begin(), lanes_.end());
    room_ = room;
    bins_per_lane_ = static_cast<std::ptrdiff_t>(std::ceil(length / room));
    bins_.assign(lanes_.size() * static_cast<std::size_t>(bins_per_lane_), Bin{});
}

void LaneOccupancy::clear(float from) {
    from_ = from;
    std::fill(bins_.begin(), bins_.end(), Bin{});
}

std::ptrdiff_t LaneOccupancy::lane_of(float x) const {
    if (lanes_.empty()) return -1;
    const auto above = std::lower_bound(lanes_.begin(), lanes_.end(), x);
    if (above == lanes_.begin()) return 0;
    if (above == lanes_.end() || x - *(above - 1) <= *above - x) return above - 1 - lanes_.begin();
    return above - lanes_.begin();
}

std::ptrdiff_t LaneOccupancy::bin_of(float z) const {
    // Anywhere beyond the bins next to the stretch is as far out as they are
    // (and a car flung out of reach, or to nowhere, overflows no cast).
    const float bin = std::floor((z - from_) / room_);
    if (!(bin >= -2.0f)) return -2;
    if (bin > static_cast<float>(bins_per_lane_ + 1)) return bins_per_lane_ + 1;
    return static_cast<std::ptrdiff_t>(bin);
}

std::ptrdiff_t LaneOccupancy::index(std::ptrdiff_t lane, std::ptrdiff_t bin) const {
    if (lane < 0 || bin < 0 || bin >= bins_per_lane_) return -1;
    return lane * bins_per_lane_ + bin;
}

void LaneOccupancy::add(float x, float z) {
    const std::ptrdiff_t i = index(lane_of(x), bin_of(z));
    if (i < 0) return;
    Bin& bin = bins_[static_cast<std::size_t>(i)];
    bin.nearest = std::min(bin.nearest, z);
    bin.farthest = std::max(bin.farthest, z);
}

bool LaneOccupancy::near(std::ptrdiff_t lane, std::ptrdiff_t bin, float z) const {
    const std::ptrdiff_t i = index(lane, bin);
    if (i < 0) return false;
    const Bin& b = bins_[static_cast<std::size_t>(i)];
    return b.nearest - z < room_ && z - b.farthest < room_;
}

bool LaneOccupancy::is_free(float x, float z) const {
    const std::ptrdiff_t lane = lane_of(x);
    const std::ptrdiff_t bin = bin_of(z);
    // A bin is as long as the room a car needs, so only the bins either side
    // can hold a car near enough besides its own.
    return !near(lane, bin - 1, z) && !near(lane, bin, z) && !near(lane, bin + 1, z);
}

bool LaneOccupancy::has_room(float x, float from, float to) const {
    // The first spot from `from` on that is free of each bin in turn: the
    // bins follow each other along z, and so do their cars.
    const std::ptrdiff_t lane = lane_of(x);
    float ahead = 0.0f;
    const float most = to - from;
    const std::ptrdiff_t last = bin_of(to) + 1;
    for (std::ptrdiff_t bin = bin_of(from) - 1; bin <= last && ahead <= most; ++bin) {
        const std::ptrdiff_t i = index(lane, bin);
        if (i < 0) continue;
        const Bin& b = bins_[static_cast<std::size_t>(i)];
        if (b.nearest > b.farthest) continue;  // no car
        if (b.nearest - (from + ahead) >= room_) break;
        ahead = std::max(ahead, std::ceil(b.farthest + room_ - from));
    }
    return ahead <= most;
}
