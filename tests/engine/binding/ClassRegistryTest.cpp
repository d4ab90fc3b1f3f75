/*
 * Registers small component classes and checks what ClassRegistry can tell about them: lookup by
 * name and type, overridden hooks, parent, execution order, and inherited fields and methods. Two
 * of the tests need only a bare registry. The last one boots a runtime through EngineHarness, puts
 * a component on an object and calls its bound methods by name. Recorder and its subclass Late are
 * not defined here but come in with the harness header.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/binding/ClassRegistry.h"
#include "engine/core/MethodArg.h"
#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::ClassRegistry;
using engine::SceneObject;

// This class, OnlyLate and Idle differ in the hooks they override, so each should yield a
// different list of frame callbacks.
class OnlyUpdates : public engine::Component {
    ENGINE_COMPONENT(OnlyUpdates, engine::Component)
public:
    void update() override {}
};

class OnlyLate : public engine::Component {
    ENGINE_COMPONENT(OnlyLate, engine::Component)
public:
    // start is no frame hook: it is here to show that overriding it adds nothing to the list.
    void start() override {}
    void late_update() override {}
};

class Idle : public engine::Component {
    ENGINE_COMPONENT(Idle, engine::Component)
public:
    void awake() override {}
};

// One bound method for each kind of argument.
class Takes : public engine::Component {
    ENGINE_COMPONENT(Takes, engine::Component)
public:
    // The test compares the argument kinds in the order of these calls, so a new binding needs its
    // place in the expected list as well.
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
    // std::to_string writes a float with six decimals, so 0.5 is heard as 0.500000.
    void Float(float v) { heard.push_back("float " + std::to_string(v)); }
    void Bool(bool v) { heard.push_back(v ? "bool true" : "bool false"); }
    void Text(std::string v) { heard.push_back("text " + v); }
    void TextRef(const std::string& v) { heard.push_back("textref " + v); }
    // A call without a value passes a null object, so the pointer is tested before its path is
    // read.
    void Object(SceneObject* v) { heard.push_back("object " + (v ? v->path() : std::string("none"))); }
    // Keeps one entry per call, in call order, so a single comparison at the end covers values and
    // sequence.
    std::vector<std::string> heard;
};

TEST(ClassRegistry, KnowsEachClassByNameAndTypeOnce) {
    ClassRegistry registry;
    registry.add<Idle>();
    registry.add<OnlyUpdates>();
    // The refused second add must leave the registry as it was: the list of names below still
    // holds OnlyUpdates once.
    EXPECT_THROW(registry.add<OnlyUpdates>(), std::logic_error) << "a class is named once";
    // Asking by type for an unregistered class throws, while asking by name, as with Missing
    // below, returns null.
    EXPECT_THROW((void)registry.info<Takes>(), std::logic_error);
    EXPECT_EQ(registry.find("Idle"), &registry.info<Idle>());
    EXPECT_EQ(registry.find("Missing"), nullptr);
    std::vector<std::string> names;
    for (const engine::ClassInfo* info : registry.all()) names.push_back(info->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "OnlyUpdates"}));
}

TEST(ClassRegistry, ListsAComponentOnlyForTheFrameHooksItOverrides) {
    ClassRegistry registry;
    registry.add<Idle>();
    registry.add<OnlyUpdates>();
    registry.add<OnlyLate>();
    // Late alone is added here. Its base class Recorder is expected to be registered along with
    // it, which the parent check below relies on.
    registry.add<Late>();
    using engine::Callback;
    // Asks about the three hooks in a fixed order, so the results can be compared as plain
    // vectors.
    auto frame_callbacks = [&](const engine::ComponentClass& type) {
        std::vector<Callback> found;
        for (Callback callback : {Callback::fixed_update, Callback::update, Callback::late_update})
            if (type.overrides(callback)) found.push_back(callback);
        return found;
    };
    EXPECT_EQ(frame_callbacks(registry.info<Idle>()), std::vector<Callback>{});
    EXPECT_EQ(frame_callbacks(registry.info<OnlyUpdates>()), std::vector<Callback>{Callback::update});
    EXPECT_EQ(frame_callbacks(registry.info<OnlyLate>()), std::vector<Callback>{Callback::late_update});
    EXPECT_EQ(frame_callbacks(registry.info<Late>()),
              (std::vector<Callback>{Callback::fixed_update, Callback::update, Callback::late_update}))
        << "overrides inherited from a base class count";
    EXPECT_FALSE(registry.info<OnlyUpdates>().overrides(Callback::on_trigger_enter));
    // Late has an order of 10; Idle, which sets none, gets 0.
    EXPECT_EQ(registry.info<Late>().execution_order(), 10);
    EXPECT_EQ(registry.info<Late>().parent(), registry.find("Recorder")) << "the base is registered first";
    EXPECT_NE(registry.info<Late>().find_method("Ping"), nullptr) << "methods are inherited";
    EXPECT_NE(registry.info<Late>().find_field("name"), nullptr) << "fields are inherited";
    EXPECT_EQ(registry.info<Idle>().execution_order(), 0);
}

TEST(ClassRegistry, BoundMethodsTakeEachKindOfArgument) {
    // The function adds Takes to the harness's registry, so that the runtime knows the class when
    // the component is added.
    EngineHarness h(engine_data("frame"), [](ClassRegistry& r) { r.add<Takes>(); });
    h.runtime.boot("Empty");
    h.frames(1);
    SceneObject& object = h.runtime.world().create("Taker");
    Takes& takes = object.add_component<Takes>();
    // Waking comes after add_component, so the component is already on the object when it wakes.
    h.runtime.world().wake(object);

    std::vector<std::string> kinds;
    for (const engine::Method& method : takes.component_class().own_methods())
        kinds.push_back(std::string(to_string(method.arg)));
    // A string taken by value and one taken by const reference are the same kind, hence two
    // entries reading "a string".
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
    // An unknown method is reported by the return value, not by an exception, and nothing is added
    // to heard.
    EXPECT_FALSE(takes.call("Missing", {}));
    EXPECT_EQ(takes.heard, (std::vector<std::string>{"nothing", "int -4", "float 0.500000", "bool true", "text a",
                                                     "textref b", "object /Taker", "int 0", "object none"}));
}

}  // namespace
}  // namespace engine_test
