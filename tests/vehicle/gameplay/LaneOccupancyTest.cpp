#include <gtest/gtest.h>

#include <vector>

#include "vehicle/gameplay/LaneOccupancy.h"

namespace {

// Lanes given out of order, a stretch from z = 100 to 300, 20 a car.
TEST(LaneOccupancy, ASpotIsFreeWhenNoCarOfItsLaneIsNearerThanTheRoom) {
    const std::vector<float> lanes{4.0f, -4.0f, 0.0f};
    struct Case {
        float x;
        float z;
        bool free;
        const char* why;
    };
    const Case cases[] = {
        {0.0f, 150.0f, false, "on a car"},
        {0.0f, 169.99f, false, "just short of the room ahead of it"},
        {0.0f, 170.0f, true, "the room ahead of it"},
        {0.0f, 130.0f, true, "the room behind it"},
        {0.0f, 130.01f, false, "just short of the room behind it"},
        {4.0f, 150.0f, true, "beside it on the next lane"},
        {-4.0f, 108.0f, false, "8 behind a car of the left lane, across a bin"},
        {-4.0f, 140.0f, false, "between two cars of a bin, 12 from each"},
        {-4.0f, 90.0f, true, "before the stretch, 26 from the nearest car"},
        {4.0f, 290.0f, false, "near a car marked at the very end"},
        {0.0f, 295.0f, true, "where a car outside the stretch stands"},
    };
    LaneOccupancy occupancy;
    // Sized once; a second clearing forgets the first's cars.
    occupancy.size(lanes, 200.0f, 20.0f);
    occupancy.clear(100.0f);
    occupancy.add(0.0f, 295.0f);
    occupancy.clear(100.0f);
    occupancy.add(0.1f, 150.0f);  // a car a little off the middle lane still counts there
    occupancy.add(-4.0f, 116.0f);
    occupancy.add(-4.0f, 128.0f);
    occupancy.add(-4.0f, 152.0f);
    occupancy.add(4.0f, 299.0f);
    occupancy.add(0.0f, 301.0f);  // beyond the stretch: not kept
    occupancy.add(0.0f, 1e30f);
    for (const Case& c : cases) EXPECT_EQ(occupancy.is_free(c.x, c.z), c.free) << c.why;
}

// Cars of the middle lane 100, 130 and 170.5 along, 20 a car: no car is
// near from 150 to 150.5 and from 190.5 on; the lane to the left is empty.
TEST(LaneOccupancy, ALaneHasRoomWhereAWholeStepFromTheStartIsFreeBeforeTheEnd) {
    const std::vector<float> lanes{-4.0f, 0.0f};
    struct Case {
        float x;
        float from;
        float to;
        bool room;
        const char* why;
    };
    const Case cases[] = {
        {0.0f, 81.0f, 149.0f, false, "every spot near a car"},
        {0.0f, 81.0f, 150.0f, true, "the end just clear of the second car"},
        {0.0f, 149.7f, 160.0f, false, "free from 150 to 150.5, where no whole step from 149.7 lands"},
        {0.0f, 149.3f, 160.0f, true, "150.3 is a whole step from 149.3"},
        {0.0f, 160.0f, 300.0f, true, "past the third car"},
        {-4.0f, 100.0f, 101.0f, true, "the empty lane"},
        {0.0f, 60.0f, 80.0f, true, "before the first car's room"},
    };
    LaneOccupancy occupancy;
    occupancy.size(lanes, 300.0f, 20.0f);
    occupancy.clear(50.0f);
    occupancy.add(0.0f, 100.0f);
    occupancy.add(0.0f, 130.0f);
    occupancy.add(0.0f, 170.5f);
    for (const Case& c : cases) EXPECT_EQ(occupancy.has_room(c.x, c.from, c.to), c.room) << c.why;
}

}  // namespace
