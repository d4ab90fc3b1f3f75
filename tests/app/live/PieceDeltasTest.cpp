/*
 * Checks the messages that PieceDeltas builds from successive frames of pieces. It remembers what
 * it last sent for each source, and next returns only new looks, moved poses and the numbers of
 * vanished pieces, or an empty string when nothing changed. whole returns the remembered state at
 * once, for a page that joins later. Messages are compared as parsed JSON, so key order and
 * spacing do not matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/live/PieceDeltas.h"

namespace {

using nlohmann::json;

// Only the addresses of these two count: a piece is recognized from frame to frame by its source
// pointer.
int wheel = 0;
int lamp = 0;

PieceView piece(const void* source, std::string look, std::array<float, 7> pose) {
    return {source, std::move(look), pose};
}

// An empty message is not valid JSON, so it becomes null, and a row that expects nothing matches
// only when nothing was sent.
json parsed(const std::string& message) { return message.empty() ? json() : json::parse(message); }

struct DeltaCase {
    const char* what;
    std::vector<PieceView> before;
    std::vector<PieceView> after;
    const char* message;  // what the second frame sends; "" for nothing
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const DeltaCase& row, std::ostream* out) { *out << row.what; }

class PieceDeltaCases : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(PieceDeltaCases, SendOnlyWhatChanged) {
    PieceDeltas deltas;
    // The first frame makes the pieces known, and its message is ignored; only the second shows
    // what counts as a change.
    deltas.next(GetParam().before, 1, 0.5);
    EXPECT_EQ(parsed(deltas.next(GetParam().after, 2, 0.75)), parsed(GetParam().message)) << GetParam().what;
}

// Three position values followed by four rotation values, here no rotation.
const std::array<float, 7> still{1, 2, 3, 0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Frames, PieceDeltaCases,
    ::testing::Values(
        DeltaCase{"nothing moved", {piece(&wheel, "{}", still)}, {piece(&wheel, "{}", still)}, ""},
        DeltaCase{"moved less than a millimetre",
                  {piece(&wheel, "{}", still)},
                  {piece(&wheel, "{}", {1.0004f, 2, 3, 0, 0, 0, 1})},
                  ""},
        DeltaCase{"moved and turned: the pose only, rounded",
                  {piece(&wheel, "{\"kind\":\"wheel\"}", still)},
                  {piece(&wheel, "{\"kind\":\"wheel\"}", {1.25f, -2.0006f, 3, 0, 0.70711f, 0, 0.70711f})},
                  R"({"frame":2,"time":0.75,"looks":[],"poses":[[1,1.25,-2.001,3,0,0.7071,0,0.7071]],"gone":[]})"},
        DeltaCase{"a light dimmed: the look only",
                  {piece(&lamp, "{\"intensity\":1}", still)},
                  {piece(&lamp, "{\"intensity\":0}", still)},
                  R"({"frame":2,"time":0.75,"looks":[[1,{"intensity":0}]],"poses":[],"gone":[]})"},
        DeltaCase{"one came and one went",
                  {piece(&wheel, "{}", still)},
                  {piece(&lamp, "{\"kind\":\"light\"}", still)},
                  R"({"frame":2,"time":0.75,"looks":[[2,{"kind":"light"}]],"poses":[[2,1,2,3,0,0,0,1]],"gone":[1]})"},
        DeltaCase{"listed twice in a frame: the first stands",
                  {piece(&wheel, "{}", still)},
                  {piece(&wheel, "{}", still), piece(&wheel, "{\"other\":1}", {9, 9, 9, 0, 0, 0, 1})},
                  ""}));

TEST(PieceDeltas, AJoiningPageGetsEverythingAsLastSentInOrder) {
    PieceDeltas deltas;
    deltas.next({piece(&wheel, "{\"kind\":\"wheel\"}", still), piece(&lamp, "{\"kind\":\"light\"}", still)}, 3, 1.5);
    // The wheel is missing from this frame, so the whole state below leaves it out, yet the lamp
    // keeps number 2.
    deltas.next({piece(&lamp, "{\"kind\":\"light\"}", {0, 0, -0.5f, 0, 0, 0, 1})}, 4, 2.0);
    EXPECT_EQ(parsed(deltas.whole()),
              parsed(R"({"frame":4,"time":2,"whole":true,"looks":[[2,{"kind":"light"}]],)"
                     R"("poses":[[2,0,0,-0.5,0,0,0,1]],"gone":[]})"));
    EXPECT_EQ(parsed(PieceDeltas().whole()),
              parsed(R"({"frame":0,"time":0,"whole":true,"looks":[],"poses":[],"gone":[]})"));
}

TEST(PieceDeltas, AnUnusablePoseIsSentAsTheOriginNotAsTextThatIsNoJson) {
    PieceDeltas deltas;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const json sent = parsed(deltas.next({piece(&wheel, "{}", {nan, 1e30f, 0, 0, 0, 0, 1})}, 1, 0.0));
    // Index 0 is the piece's number, so 1 and 2 are the first two coordinates. JSON has no NaN,
    // hence the 0, while the huge but finite value has to stay large.
    EXPECT_EQ(sent["poses"][0][1], 0);
    EXPECT_GT(sent["poses"][0][2].get<double>(), 1e6);
}

}  // namespace
