/*
 * Prints the channels unclamped, so white comes out as rgba(1, 1, 1, 1).
 */
#include "engine/math/Color.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
