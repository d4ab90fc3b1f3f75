#pragma once

namespace engine {
class Runtime;
}

namespace engine_test {

// The state of another file's own unnamed-namespace "Slot".
int& other_files_slot(engine::Runtime& runtime);

}  // namespace engine_test
