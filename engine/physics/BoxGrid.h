#pragma once

// Private to engine/physics: bodies (or riding triggers) filed by slot in
// the cells of space their boxes cover, so a short query finds the few near
// it without a walk of the broadphase, whatever else is in it.

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

namespace engine {

class BoxGrid {
public:
    // A car and its neighbours share a cell or two.
    static constexpr float cell_size = 8.0f;
    // A body over more cells is kept aside and offered to every query.
    static constexpr int most_cells_per_body = 8;
    // A query over more cells is left to the broadphase.
    static constexpr int most_cells_per_query = 64;

    // Room for bodies of slots below `slots`; only this allocates.
    void reserve(std::size_t slots);
    // Files a body by its box, moving it if it was filed before.
    void file(std::uint32_t slot, const btVector3& min, const btVector3& max);
    void remove(std::uint32_t slot);
    // Appends every body filed in a cell the box touches (and every large
    // one), each once and in no particular order. False, appending nothing,
    // when the box spans too many cells.
    bool gather(const btVector3& min, const btVector3& max, std::vector<std::uint32_t>& bodies) const;
    // The box a gathered body was last filed by, kept beside the others so
    // that a query can pass over those it misses without reaching them.
    const btVector3& low(std::uint32_t slot) const noexcept { return boxes_[slot].low; }
    const btVector3& high(std::uint32_t slot) const noexcept { return boxes_[slot].high; }

private:
    struct Cells {
        std::int32_t low[3] = {0, 0, 0};
        std::int32_t high[3] = {-1, -1, -1};
        int count() const noexcept;
    };
    struct Filing {
        Cells cells;
        bool filed = false;
        bool large = false;
        std::uint32_t large_index = 0;
    };
    // One cell of a body, in a list of its bucket.
    struct Entry {
        std::uint32_t body = 0;
        std::int32_t bucket = -1;
        std::int32_t previous = -1;
        std::int32_t next = -1;
    };

    static Cells cells_of(const btVector3& min, const btVector3& max) noexcept;
    std::int32_t bucket(std::int32_t x, std::int32_t y, std::int32_t z) const noexcept;
    void link(std::uint32_t slot);
    void unlink(std::uint32_t slot);

    std::vector<std::int32_t> heads_;  // first entry of each bucket, or -1
    std::vector<Entry> entries_;       // most_cells_per_body a slot
    std::vector<Filing> filings_;      // one a slot
    struct Box {
        btVector3 low{0, 0, 0};
        btVector3 high{0, 0, 0};
    };
    std::vector<Box> boxes_;  // one a slot
    std::vector<std::uint32_t> large_;
    mutable std::vector<std::uint32_t> seen_;  // the query that last gathered each slot
    mutable std::uint32_t query_ = 0;
};

}  // namespace engine
