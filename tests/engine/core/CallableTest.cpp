/*
 * Compares what engine::Callable and std::function allocate, then checks who owns the stored body
 * through copies, moves and assignments. Allocations are read from this thread's counter before
 * and after the holders' whole life; ownership shows in a body that counts its live instances.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Callable.h"
#include "tests/AllocationCounter.h"

namespace {

using engine::Callable;
using testing_support::allocations_on_this_thread;

// Allocations of making a callable from `body`, copying it and dropping both.
template <class Holder, class Body>
std::int64_t allocations_of_a_copied(const Body& body) {
    const std::int64_t before = allocations_on_this_thread();
    {
        Holder held(body);
        Holder copy(held);
        Holder moved(std::move(held));
        // -1 fails the checks against 0, so a copy or move that lost its body shows there.
        if (!copy || !moved) return -1;
    }
    // Read after the block has closed, so the holders' destructors are measured too.
    return allocations_on_this_thread() - before;
}

struct Target {
    int value = 0;
    void add(int amount) { value += amount; }
};

// Callbacks made every frame must cost what they cost as std::function: a
// body of a pointer or two (as a bound method's member function pointer) stays
// in place, a bigger one is one allocation.
TEST(Callable, AllocatesForTheSameBodiesAsStdFunction) {
    // Forty characters exceed the usual in-place buffer of std::string, so capturing this by value
    // costs an allocation for the text as well.
    const std::string text(40, 'x');
    const int one = 1;
    const auto pointer = [&text](Target& target, int amount) { target.add(amount + text[0]); };
    const auto two_pointers = [&text, &one](Target& target, int amount) { target.add(amount * one + text[1]); };
    const auto three_pointers = [&text, &one, &pointer](Target& target, int amount) {
        pointer(target, amount * one + text[2]);
    };
    const auto holds_a_string = [text](Target& target, int amount) {
        target.add(amount + static_cast<int>(text.size()));
    };

    using Ours = Callable<void(Target&, int)>;
    using Theirs = std::function<void(Target&, int)>;
    EXPECT_EQ(allocations_of_a_copied<Ours>(pointer), 0);
    EXPECT_EQ(allocations_of_a_copied<Ours>(two_pointers), 0);
    EXPECT_EQ(allocations_of_a_copied<Theirs>(two_pointers), 0);
    // Needed beside the next line, which would also hold if neither type allocated.
    EXPECT_GT(allocations_of_a_copied<Ours>(three_pointers), 0);
    EXPECT_EQ(allocations_of_a_copied<Ours>(three_pointers), allocations_of_a_copied<Theirs>(three_pointers));
    EXPECT_EQ(allocations_of_a_copied<Ours>(holds_a_string), allocations_of_a_copied<Theirs>(holds_a_string));

    Target target;
    const Ours call = two_pointers;
    call(target, 2);
    Ours{holds_a_string}(target, 1);
    // The first call adds 2 * 1 + 'x', the second 1 + 40.
    EXPECT_EQ(target.value, 2 + 'x' + 1 + 40);
}

// A body that counts how many of it are alive and how often this one was called.
struct Counted {
    int* alive;
    int calls = 0;
    std::string name;
    Counted(int* alive_count, std::string label) : alive(alive_count), name(std::move(label)) { ++*alive; }
    // Declaring this and the destructor leaves no implicit move, so moving a Counted copies it and
    // the count stays right.
    Counted(const Counted& other) : alive(other.alive), calls(other.calls), name(other.name) { ++*alive; }
    ~Counted() { --*alive; }
    std::string operator()(const std::string& suffix) { return name + suffix + std::to_string(++calls); }
};

TEST(Callable, CopiesKeepTheirOwnBodyAndEachBodyEndsOnce) {
    int alive = 0;
    {
        Callable<std::string(const std::string&)> first = Counted(&alive, "a");
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(first("-"), "a-1");

        // The copy takes calls as 1, so its next call answers 2; first then reaches 2 on its own
        // count.
        Callable<std::string(const std::string&)> second = first;
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(second("+"), "a+2") << "a copy starts from the body as it was";
        EXPECT_EQ(first("-"), "a-2") << "and calling it leaves the original alone";

        Callable<std::string(const std::string&)> third = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(alive, 2) << "a move takes the body over";
        EXPECT_EQ(third("+"), "a+3");

        third = Counted(&alive, "b");
        EXPECT_EQ(alive, 2) << "the replaced body ended";
        EXPECT_EQ(third("+"), "b+1");
        // Ends the b body and copies first, called twice by now, so the next answer is 3.
        third = first;
        EXPECT_EQ(third("+"), "a+3");
        third = nullptr;
        EXPECT_FALSE(third);
        EXPECT_EQ(alive, 1);
    }
    // Only first still held a body; ending one twice would give a negative count.
    EXPECT_EQ(alive, 0);
}

}  // namespace
