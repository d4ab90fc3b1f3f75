#include <gtest/gtest.h>

#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "tests/AllocationCounter.h"
#include "tests/engine/core/ClassStateOtherFile.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

// The same name as the other file's, in this file's unnamed namespace, as
// the physics, navigation and pose sampling files each have their "Slot".
struct Slot {
    int value = 0;
};

TEST(ClassState, EachFilesOwnTypeOfTheSameNameHasItsOwnState) {
    EngineHarness h(engine_data("lookup"));
    h.runtime.class_state<Slot>().value = 1;
    other_files_slot(h.runtime) = 2;
    EXPECT_EQ(h.runtime.class_state<Slot>().value, 1);
    EXPECT_EQ(other_files_slot(h.runtime), 2);
    EXPECT_NE(static_cast<void*>(&h.runtime.class_state<Slot>()), static_cast<void*>(&other_files_slot(h.runtime)));

    EngineHarness fresh(engine_data("lookup"));
    EXPECT_EQ(fresh.runtime.class_state<Slot>().value, 0) << "fresh in every runtime";
    EXPECT_EQ(other_files_slot(fresh.runtime), 0);
}

// The one-per-scene instance a class remembers is state every runtime makes
// as it starts: the first lookup, which may come in a steady frame, finds
// it made.
TEST(ClassState, TheFirstLookupOfARememberedInstanceAllocatesNothing) {
    EngineHarness h(engine_data("lookup"));
    const std::int64_t before = testing_support::allocations_on_this_thread();
    const engine::Ref<Recorder>& remembered = engine::Remembered<Recorder>::slot(h.runtime);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    EXPECT_FALSE(remembered);
}

}  // namespace
}  // namespace engine_test
