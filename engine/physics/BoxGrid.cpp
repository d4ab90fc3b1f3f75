/*
 * Files boxes under the grid cells they cover, hashed into a table of buckets, so the space needs
 * no bounds. Each slot owns a fixed run of entries, one a cell, threaded by index into doubly
 * linked bucket lists; filing again or removing then needs no search. Boxes over too many cells go
 * to a side list instead. Growing the table links everything anew, and gather stamps each slot
 * with the number of the query so that a body met in several cells is reported once.
 */
#include "engine/physics/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Far enough that no body of a real scene is beyond it, near enough that
// cell arithmetic cannot overflow.
constexpr float farthest_cell = 1.0e8f;

std::int32_t cell_index(float coordinate) noexcept {
    // Floor rather than a cast, which rounds towards zero: -1 belongs in cell -1, but a cast would
    // put it in cell 0 beside +1.
    const float cell = std::floor(coordinate / BoxGrid::cell_size);
    // Negated so that a NaN ends here too, as converting one to an integer is undefined.
    if (!(cell > -farthest_cell)) return static_cast<std::int32_t>(-farthest_cell);
    if (!(cell < farthest_cell)) return static_cast<std::int32_t>(farthest_cell);
    return static_cast<std::int32_t>(cell);
}

}  // namespace

// Exact up to most_cells_per_query and one more than that for anything larger; stopping early
// keeps the product well inside 64 bits.
int BoxGrid::Cells::count() const noexcept {
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
        cells *= std::int64_t{high[axis]} - low[axis] + 1;
        if (cells > most_cells_per_query) return most_cells_per_query + 1;
    }
    return static_cast<int>(cells);
}

BoxGrid::Cells BoxGrid::cells_of(const btVector3& min, const btVector3& max) noexcept {
    Cells cells;
    for (int axis = 0; axis < 3; ++axis) {
        cells.low[axis] = cell_index(min[axis]);
        // Keeps high from falling below low, so a box covers at least one cell.
        cells.high[axis] = std::max(cells.low[axis], cell_index(max[axis]));
    }
    return cells;
}

// Different cells may share a bucket, so a gather can also offer bodies from elsewhere. The mask
// stands in for a modulo because the table's size is a power of two.
std::int32_t BoxGrid::bucket(std::int32_t x, std::int32_t y, std::int32_t z) const noexcept {
    const std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                               static_cast<std::uint32_t>(z) * 83492791u;
    return static_cast<std::int32_t>(hash & (heads_.size() - 1));
}

void BoxGrid::reserve(std::size_t slots) {
    if (slots <= filings_.size()) return;
    // At least doubles, so slots arriving one by one seldom cause a rebuild.
    const std::size_t room = std::max(slots, 2 * filings_.size());
    filings_.resize(room);
    boxes_.resize(room);
    entries_.resize(room * most_cells_per_body);
    seen_.resize(room, 0);
    large_.reserve(room);
    // Room for 40 slots gives 128 buckets, the first power of two not below 80. The mask changes
    // with the size, so the old lists are dropped and every filed slot is linked again.
    std::size_t buckets = 64;
    while (buckets < 2 * room) buckets *= 2;
    heads_.assign(buckets, -1);
    large_.clear();
    for (std::uint32_t slot = 0; slot < filings_.size(); ++slot)
        if (filings_[slot].filed) link(slot);
}

void BoxGrid::link(std::uint32_t slot) {
    Filing& filing = filings_[slot];
    const Cells& cells = filing.cells;
    filing.large = cells.count() > most_cells_per_body;
    if (filing.large) {
        filing.large_index = static_cast<std::uint32_t>(large_.size());
        large_.push_back(slot);
        return;
    }
    // Slot 3 owns entries 24 to 31, filled from the front without gaps.
    auto index = static_cast<std::int32_t>(slot * most_cells_per_body);
    for (std::int32_t x = cells.low[0]; x <= cells.high[0]; ++x) {
        for (std::int32_t y = cells.low[1]; y <= cells.high[1]; ++y) {
            for (std::int32_t z = cells.low[2]; z <= cells.high[2]; ++z, ++index) {
                const std::int32_t in = bucket(x, y, z);
                const std::int32_t first = heads_[static_cast<std::size_t>(in)];
                entries_[static_cast<std::size_t>(index)] = {slot, in, -1, first};
                if (first >= 0) entries_[static_cast<std::size_t>(first)].previous = index;
                heads_[static_cast<std::size_t>(in)] = index;
            }
        }
    }
}

// Relies on the cells the slot was linked with, so it must run before they are overwritten.
void BoxGrid::unlink(std::uint32_t slot) {
    const Filing& filing = filings_[slot];
    if (filing.large) {
        // The last large body fills the gap, and its index has to follow it there.
        const std::uint32_t last = large_.back();
        large_[filing.large_index] = last;
        filings_[last].large_index = filing.large_index;
        large_.pop_back();
        return;
    }
    const auto first = static_cast<std::size_t>(slot) * most_cells_per_body;
    const auto count = static_cast<std::size_t>(filing.cells.count());
    for (std::size_t index = first; index < first + count; ++index) {
        const Entry& entry = entries_[index];
        if (entry.previous >= 0)
            entries_[static_cast<std::size_t>(entry.previous)].next = entry.next;
        else
            heads_[static_cast<std::size_t>(entry.bucket)] = entry.next;
        if (entry.next >= 0) entries_[static_cast<std::size_t>(entry.next)].previous = entry.previous;
    }
}

void BoxGrid::file(std::uint32_t slot, const btVector3& min, const btVector3& max) {
    reserve(std::size_t{slot} + 1);
    Filing& filing = filings_[slot];
    // Renewed even when the cells stay the same, since low() and high() return the exact box.
    boxes_[slot] = {min, max};
    const Cells cells = cells_of(min, max);
    if (filing.filed) {
        if (std::equal(cells.low, cells.low + 3, filing.cells.low) &&
            std::equal(cells.high, cells.high + 3, filing.cells.high)) {
            return;
        }
        unlink(slot);
    }
    filing.cells = cells;
    filing.filed = true;
    link(slot);
}

void BoxGrid::remove(std::uint32_t slot) {
    if (slot >= filings_.size() || !filings_[slot].filed) return;
    unlink(slot);
    filings_[slot].filed = false;
}

bool BoxGrid::gather(const btVector3& min, const btVector3& max, std::vector<std::uint32_t>& bodies) const {
    const Cells cells = cells_of(min, max);
    // Nothing is filed yet, and an empty table has no bucket to look in.
    if (heads_.empty()) return true;
    if (cells.count() > most_cells_per_query) return false;
    // After the counter wraps to 0, old stamps could match new queries, so they are cleared and
    // counting restarts at 1, leaving 0 for slots not yet seen.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    auto take = [&](std::uint32_t slot) {
        if (seen_[slot] == query_) return;
        seen_[slot] = query_;
        bodies.push_back(slot);
    };
    for (std::int32_t x = cells.low[0]; x <= cells.high[0]; ++x) {
        for (std::int32_t y = cells.low[1]; y <= cells.high[1]; ++y) {
            for (std::int32_t z = cells.low[2]; z <= cells.high[2]; ++z) {
                for (std::int32_t at = heads_[static_cast<std::size_t>(bucket(x, y, z))]; at >= 0;
                     at = entries_[static_cast<std::size_t>(at)].next) {
                    take(entries_[static_cast<std::size_t>(at)].body);
                }
            }
        }
    }
    for (const std::uint32_t slot : large_) take(slot);
    return true;
}

}  // namespace engine
