/*
 * Prints a Vec3 as "(x, y, z)", its components in parentheses.
 */
#include "engine/math/Vec3.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Vec3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace engine
