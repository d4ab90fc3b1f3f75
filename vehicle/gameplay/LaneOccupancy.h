#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

// Where on the highway's lanes cars stand, binned along z, so that a pool
// holding more cars than its lanes have room for can put each car where no
// other stands. Bins are `room` long; a spot is free when no car of its lane
// is nearer than `room`. Sized once; marking and asking allocate nothing.
class LaneOccupancy {
public:
    // Lanes at the given x positions, over a stretch `length` long along z.
    void size(std::span<const float> lanes, float length, float room);
    // No car marked; the stretch starts at `from`.
    void clear(float from);
    // Marks a car standing at (x, z) on the lane nearest to x; cars outside
    // the stretch are not kept.
    void add(float x, float z);
    // Whether a car put at (x, z), x being a lane's own, would be at least
    // `room` from every marked car of that lane.
    bool is_free(float x, float z) const;
    // Whether some z a whole number of units from `from`, up to `to`, on the
    // lane nearest to x is free.
    bool has_room(float x, float from, float to) const;

private:
    // The smallest and the largest z marked in a bin; of none, nearest lies
    // beyond any z and farthest before it.
    struct Bin {
        float nearest = std::numeric_limits<float>::infinity();
        float farthest = -std::numeric_limits<float>::infinity();
    };

    std::ptrdiff_t lane_of(float x) const;
    std::ptrdiff_t bin_of(float z) const;
    // The bin's place in bins_, or -1 outside the stretch.
    std::ptrdiff_t index(std::ptrdiff_t lane, std::ptrdiff_t bin) const;
    // Whether a car of that bin stands nearer than `room` to z.
    bool near(std::ptrdiff_t lane, std::ptrdiff_t bin, float z) const;

    std::vector<float> lanes_;
    std::vector<Bin> bins_;  // lane by lane
    std::ptrdiff_t bins_per_lane_ = 0;
    float from_ = 0.0f;
    float room_ = 1.0f;
};
