/*
 * Prints a Vec2 as "(x, y)", its components in parentheses.
 */
#include "engine/math/Vec2.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Vec2& v) { return out << '(' << v.x << ", " << v.y << ')'; }

}  // namespace engine
