#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/vehicle/gameplay/HighwayScene.h"
#include "vehicle/gameplay/RoadPooling.h"

namespace highway_test {
namespace {

// The comparison is strict: with distance 1 and the vehicle at 81, S0 at 80 is exactly 1 behind
// and stays, while at 81.01 it is 1.01 behind and moves to 80 + 241.4 = 321.4.
TEST(RoadPooling, ASegmentLeapsTheRingOnceItsOriginIsMoreThanTheDistanceBehind) {
    struct Case {
        float distance;
        float player_z;
        float s0_z;  // S0 starts at z = 80
    };
    const Case cases[] = {
        {1.0f, 81.0f, 80.0f},            // exactly 1 behind
        {1.0f, 81.01f, 80.0f + 241.4f},  // a little more
        {10.0f, 90.0f, 80.0f},           // exactly the distance
        {10.0f, 90.01f, 80.0f + 241.4f},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case puts the segments back at their starting places.
        HighwayScene scene;
        auto& ring = scene.run.component<RoadPooling>("/Ring");
        ring.player = scene.player();
        ring.distance = c.distance;
        scene.move_player_z(c.player_z);
        scene.frames(1);
        EXPECT_FLOAT_EQ(scene.run.object("/Ring/S0").transform().position().z, c.s0_z) << c.player_z;
        EXPECT_EQ(scene.run.object("/Ring/S1").transform().position().z, 160.0f) << "still ahead of the vehicle";
    }
}

TEST(RoadPooling, ASegmentMovesAtMostOncePerFrame) {
    HighwayScene scene;
    auto& ring = scene.run.component<RoadPooling>("/Ring");
    ring.player = scene.player();
    scene.move_player_z(1000.0f);
    scene.frames(1);
    // The vehicle at 1000 is 758.6 past S2, over three ring lengths, yet a single frame adds just
    // one: 241.4 + 241.4 = 482.8.
    EXPECT_FLOAT_EQ(scene.run.object("/Ring/S2").transform().position().z, 241.4f * 2.0f);
    EXPECT_EQ(scene.run.object("/Ring/S2").transform().position().x, 0.0f);
}

// After the vehicle is put back (the gameplay menu's reset) the road it
// left is far ahead: the ring comes back under it in one frame. Driving on
// never leaves a segment more than the ring's length ahead.
TEST(RoadPooling, ASegmentMoreThanTheRingAheadComesBackByWholeLapsAtOnce) {
    struct Case {
        float player_z;
        float s2_z;  // S2 starts at z = 241.4
    };
    // From -1000, S2 is 1241.4 ahead. Four laps back would leave it 275.8 ahead, still more than
    // 241.4, so it takes five and lands at -965.6, which is 34.4 ahead.
    const Case cases[] = {
        {0.0f, 241.4f},                   // exactly the ring ahead
        {-0.01f, 0.0f},                   // a little more: one lap back
        {-1000.0f, 241.4f - 5 * 241.4f},  // five laps back, in one frame
    };
    for (const Case& c : cases) {
        HighwayScene scene;
        auto& ring = scene.run.component<RoadPooling>("/Ring");
        ring.player = scene.player();
        scene.move_player_z(c.player_z);
        scene.frames(1);
        EXPECT_NEAR(scene.run.object("/Ring/S2").transform().position().z, c.s2_z, 1e-3f) << c.player_z;
        // Only the far case goes on to check where all three segments stand.
        if (c.player_z > -1000.0f) continue;
        for (const char* segment : {"/Ring/S0", "/Ring/S1", "/Ring/S2"}) {
            const float behind = -1000.0f - scene.run.object(segment).transform().position().z;
            EXPECT_LE(behind, 1.0f) << segment << ": no more than the distance behind";
            EXPECT_GE(behind, 1.0f - 241.4f - 1e-3f) << segment << ": within the ring ahead";
        }
    }
}

TEST(CoinsPooling, CoinsArePlaced100To4999AheadAndRecycledPast20Behind) {
    HighwayScene scene;
    // A start other than 0 shows that placements are measured from the vehicle: the coins must lie
    // between 110 and 5009.
    scene.move_player_z(10.0f);
    CoinsPooling& pool = scene.start_coins();
    ASSERT_EQ(pool.pooledObjects.size(), 12u);
    for (const auto& coin : pool.pooledObjects) {
        EXPECT_EQ(coin->parent(), &pool.object());
        EXPECT_TRUE(is_lane(coin->transform().position().x));
        EXPECT_EQ(coin->transform().position().y, 0.0f) << "the height of the pool's own object";
        EXPECT_TRUE(whole_ahead(coin->transform().position().z, 10.0f, 100, 5000));
    }
    struct Case {
        float coin_z;
        bool moved;
    };
    // The vehicle at z = 100.
    for (const Case c : {Case{80.0f, false}, Case{79.999f, true}}) {
        scene.move_player_z(100.0f);
        engine::SceneObject& coin = *pool.pooledObjects[5];
        coin.transform().set_position({4.0f, 1.0f, c.coin_z});
        // Hidden the way a collected coin is, so the check below tells whether the move also shows
        // it again. A coin that is not due must stay hidden.
        coin.set_active(false);
        pool.AnimateObjects();
        EXPECT_EQ(coin.active_self(), c.moved) << "a collected coin shows again once moved";
        if (c.moved)
            EXPECT_TRUE(whole_ahead(coin.transform().position().z, 100.0f, 100, 5000));
        else
            EXPECT_EQ(coin.transform().position().z, c.coin_z);
    }
}

TEST(CoinsPooling, ADistanceBelowTheNearestPlacementReplacesEveryCoinEveryFrame) {
    HighwayScene scene;
    CoinsPooling& pool = scene.start_coins();
    // New coins land at least 100 ahead, so with a distance of 10 each one is too far away as soon
    // as it is placed and is due again on the next call.
    pool.distance = 10.0f;
    std::vector<float> before;
    for (const auto& coin : pool.pooledObjects) before.push_back(coin->transform().position().z);
    pool.AnimateObjects();
    for (std::size_t i = 0; i < before.size(); ++i) {
        const float z = pool.pooledObjects[i]->transform().position().z;
        EXPECT_TRUE(whole_ahead(z, 0.0f, 100, 5000));
        // A new draw could land on the old z by chance; the scene's fixed default seed keeps the
        // outcome the same from run to run.
        EXPECT_NE(z, before[i]) << "coin " << i;
    }
}

// A pool given no lane markers has nowhere to put what it holds: both say
// so in the same words rather than with a container's index message.
TEST(HighwayPools, APoolWithNoLaneMarkersFailsSayingItHasNoLanes) {
    const struct Case {
        const char* pool;
        void (*start)(HighwayScene&);
    } cases[] = {
        {"coins",
         [](HighwayScene& scene) {
             scene.coins().trafficCarsSpawnLines.clear();
             scene.start_coins();
         }},
        {"traffic",
         [](HighwayScene& scene) {
             scene.traffic().trafficCarsSpawnLines.clear();
             scene.start_traffic();
         }},
    };
    for (const Case& c : cases) {
        HighwayScene scene;
        try {
            c.start(scene);
            ADD_FAILURE() << c.pool << " started with no lanes";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "no lane positions to place on") << c.pool;
        }
    }
}

}  // namespace
}  // namespace highway_test
