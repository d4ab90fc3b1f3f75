#include "engine/binding/BuiltinClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "engine/ui/Text.h"

namespace engine {

void register_builtin_classes(ClassRegistry& registry) { registry.add<Text>("Text"); }

}  // namespace engine
