/*
 * Reads the held variant as the type a method asks for, converting between some numeric kinds and
 * otherwise falling back to zero, false, empty or null.
 */
#include "engine/core/MethodArg.h"

namespace engine {

std::string_view to_string(ArgKind kind) noexcept {
    switch (kind) {
        case ArgKind::none:
            return "nothing";
        case ArgKind::integer:
            return "an int";
        case ArgKind::real:
            return "a float";
        case ArgKind::boolean:
            return "a bool";
        case ArgKind::text:
            return "a string";
        case ArgKind::object:
            return "an object";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "nothing";
}

std::int32_t MethodArg::as_int() const {
    if (auto* v = std::get_if<std::int32_t>(&value)) return *v;
    if (auto* v = std::get_if<bool>(&value)) return *v ? 1 : 0;
    // Truncates towards zero, so 2.9 gives 2 and -2.9 gives -2; the truncated value must fit an
    // int32.
    if (auto* v = std::get_if<float>(&value)) return static_cast<std::int32_t>(*v);
    return 0;
}

float MethodArg::as_float() const {
    if (auto* v = std::get_if<float>(&value)) return *v;
    if (auto* v = std::get_if<std::int32_t>(&value)) return static_cast<float>(*v);
    return 0.0f;
}

bool MethodArg::as_bool() const {
    if (auto* v = std::get_if<bool>(&value)) return *v;
    if (auto* v = std::get_if<std::int32_t>(&value)) return *v != 0;
    // Floats and text end here too, so 1.0f reads as false.
    return false;
}

std::string MethodArg::as_string() const {
    if (auto* v = std::get_if<std::string>(&value)) return *v;
    return {};
}

SceneObject* MethodArg::as_object() const {
    // Null as well once the object is destroyed, because Ref checks its handle.
    if (auto* v = std::get_if<Ref<SceneObject>>(&value)) return v->get();
    return nullptr;
}

}  // namespace engine
