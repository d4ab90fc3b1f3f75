/*
 * Hands out, by reference, the value a runtime keeps for this file's Slot.
 */
#include "tests/engine/core/ClassStateOtherFile.h"

#include "engine/runtime/Runtime.h"

namespace {

struct Slot {
    int value = 0;
};

}  // namespace

int& engine_test::other_files_slot(engine::Runtime& runtime) { return runtime.class_state<Slot>().value; }
