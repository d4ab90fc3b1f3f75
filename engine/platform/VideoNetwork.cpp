/*
 * Gives each video result its text for the trace.
 */
#include "engine/platform/VideoNetwork.h"

namespace engine {

std::string_view to_string(VideoShowResult result) noexcept {
    switch (result) {
        case VideoShowResult::failed:
            return "failed";
        case VideoShowResult::skipped:
            return "skipped";
        case VideoShowResult::finished:
            return "finished";
    }
    // Reached only by a value outside the enumerators, which reads as failed.
    return "failed";
}

}  // namespace engine
