#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/MethodArg.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::ClassRegistry;
using engine::SceneObject;

class OnlyUpdates : public engine::Component {
public:
    static void bind(engine::Binder<OnlyUpdates>&) {}
    void update() override {}
};

class OnlyLate : public engine::Component {
public:
    static void bind(engine::Binder<OnlyLate>&) {}
    void start() override {}
    void late_update() override {}
};

class Idle : public engine::Component {
public:
    static void bind(engine::Binder<Idle>&) {}
    void awake() override {}
};

// One bound method for each kind of argument.
class Takes : public engine::Component {
public:
    static void bind(engine::Binder<Takes>& b) {
        b.method("Nothing", &Takes::Nothing);
        b.method("Int", &Takes::Int);
        b.method("Float", &Takes::Float);
        b.method("Bool", &Takes::Bool);
        b.method("Text", &Takes::Text);
        b.method("TextRef", &Takes::TextRef);
        b.method("Object", &Takes::Object);
    }
    void Nothing() { heard.push_back("nothing"); }
    void Int(int v) { heard.push_back("int " + std::to_string(v)); }
    void Float(float v) { heard.push_back("float " + std::to_string(v)); }
    void Bool(bool v) { heard.push_back(v ? "bool true" : "bool false"); }
    void Text(std::string v) { heard.push_back("text " + v); }
    void TextRef(const std::string& v) { heard.push_back("textref " + v); }
    void Object(SceneObject* v) { heard.push_back("object " + (v ? v->path() : std::string("none"))); }
    std::vector<std::string> heard;
};

TEST(ClassRegistry, KnowsEachClassByNameAndTypeOnce) {
    ClassRegistry registry;
    registry.add<Idle>("Idle");
    registry.add<OnlyUpdates>("OnlyUpdates");
    EXPECT_THROW(registry.add<OnlyLate>("Idle"), std::logic_error);
    EXPECT_THROW((void)registry.info<Takes>(), std::logic_error);
    EXPECT_EQ(registry.find("Idle"), &registry.info<Idle>());
    EXPECT_EQ(registry.find("Missing"), nullptr);
    std::vector<std::string> names;
    for (const engine::ClassInfo* info : registry.all()) names.push_back(info->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "OnlyUpdates"}));
}

TEST(ClassRegistry, ListsAComponentOnlyForTheFrameHooksItOverrides) {
    ClassRegistry registry;
    registry.add<Idle>("Idle");
    registry.add<OnlyUpdates>("OnlyUpdates");
    registry.add<OnlyLate>("OnlyLate");
    registry.add<OrderedRecorder<3>>("Ordered");
    EXPECT_EQ(registry.info<Idle>().hooks(), 0u);
    EXPECT_EQ(registry.info<OnlyUpdates>().hooks(), engine::hook_update);
    EXPECT_EQ(registry.info<OnlyLate>().hooks(), engine::hook_late_update);
    EXPECT_EQ(registry.info<OrderedRecorder<3>>().hooks(),
              engine::hook_update | engine::hook_fixed_update | engine::hook_late_update)
        << "overrides inherited from a base class count";
    EXPECT_EQ(registry.info<OrderedRecorder<3>>().execution_order(), 3);
    EXPECT_EQ(registry.info<Idle>().execution_order(), 0);
}

TEST(ClassRegistry, BoundMethodsTakeEachKindOfArgument) {
    EngineHarness h(engine_data("frame"), [](ClassRegistry& r) { r.add<Takes>("Takes"); });
    h.runtime.boot("Empty");
    h.frames(1);
    SceneObject& object = h.runtime.world().create("Taker");
    Takes& takes = object.add_component<Takes>();
    h.runtime.world().wake(object);

    std::vector<std::string> kinds;
    for (const engine::MethodInfo& method : takes.class_info().methods())
        kinds.push_back(std::string(to_string(method.arg)));
    EXPECT_EQ(kinds, (std::vector<std::string>{"nothing", "an int", "a float", "a bool", "a string", "a string",
                                               "an object"}));

    EXPECT_TRUE(takes.call("Nothing", {}));
    EXPECT_TRUE(takes.call("Int", engine::MethodArg(-4)));
    EXPECT_TRUE(takes.call("Float", engine::MethodArg(0.5f)));
    EXPECT_TRUE(takes.call("Bool", engine::MethodArg(true)));
    EXPECT_TRUE(takes.call("Text", engine::MethodArg("a")));
    EXPECT_TRUE(takes.call("TextRef", engine::MethodArg("b")));
    EXPECT_TRUE(takes.call("Object", engine::MethodArg(&object)));
    // A message without a value reads as the kind's zero.
    EXPECT_TRUE(takes.call("Int", {}));
    EXPECT_TRUE(takes.call("Object", {}));
    EXPECT_FALSE(takes.call("Missing", {}));
    EXPECT_EQ(takes.heard, (std::vector<std::string>{"nothing", "int -4", "float 0.500000", "bool true", "text a",
                                                     "textref b", "object /Taker", "int 0", "object none"}));
}

}  // namespace
}  // namespace engine_test
