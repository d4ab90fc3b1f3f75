/*
 * Works out what changed in the world since the last message and writes it as JSON. next() rounds
 * poses to whole steps, compares them and the looks with what sent_ remembers for that piece, and
 * stores what it sends. whole() writes that same memory out in full, so a page that joins late
 * starts from the state the others have been sent.
 */
#include "app/live/PieceDeltas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Millimetres for positions, ten-thousandths for rotations: finer than a
// pixel of the pane at any distance the camera draws.
constexpr float position_steps = 1000.0f;
// Both scales must fit append_fixed(), which takes its number of decimals from the zeros of a
// power of ten.
constexpr float rotation_steps = 10000.0f;

// The first three numbers are the position, the other four the rotation: 1.25 becomes 1250 steps
// in a position and 12500 in a rotation. NaN and infinity become 0, and the clamp keeps the
// rounded value inside 32 bits.
std::array<std::int32_t, 7> quantized(const std::array<float, 7>& pose) {
    std::array<std::int32_t, 7> steps{};
    for (std::size_t i = 0; i < pose.size(); ++i) {
        const float scale = i < 3 ? position_steps : rotation_steps;
        const float value = std::isfinite(pose[i]) ? pose[i] * scale : 0.0f;
        steps[i] = static_cast<std::int32_t>(std::lround(std::clamp(value, -2.0e9f, 2.0e9f)));
    }
    return steps;
}

// "-12.345" from -12345 thousandths: exact, and as short as the value allows.
void append_fixed(std::string& out, std::int32_t steps, std::int32_t scale) {
    // Widened first, as the lowest 32-bit value has no positive counterpart. The sign is written
    // by itself because -250 / 1000 is 0 and would lose it.
    const std::int64_t value = steps;
    const std::int64_t magnitude = value < 0 ? -value : value;
    if (value < 0) out += '-';
    out += std::to_string(magnitude / scale);
    std::int64_t fraction = magnitude % scale;
    if (fraction == 0) return;
    // Adding the scale keeps the leading zeros: for 12050 thousandths the fraction 50 becomes
    // 1050, then "050", then "05", giving 12.05. The fraction is not zero here, so a digit is left
    // after the trim.
    std::string digits = std::to_string(fraction + scale).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
}

void append_pose(std::string& out, std::uint64_t id, const std::array<std::int32_t, 7>& pose) {
    out += '[';
    out += std::to_string(id);
    for (std::size_t i = 0; i < pose.size(); ++i) {
        out += ',';
        append_fixed(out, pose[i], i < 3 ? static_cast<std::int32_t>(position_steps)
                                         : static_cast<std::int32_t>(rotation_steps));
    }
    out += ']';
}

// The look goes in unescaped, so it must already be JSON.
void append_look(std::string& out, std::uint64_t id, std::string_view look) {
    out += '[';
    out += std::to_string(id);
    out += ',';
    out += look;
    out += ']';
}

struct Message {
    std::string looks, poses, gone;

    static void separate(std::string& list) {
        if (!list.empty()) list += ',';
    }
    bool empty() const { return looks.empty() && poses.empty() && gone.empty(); }
    std::string text(std::int64_t frame, double time, bool whole) const {
        std::string out = "{\"frame\":" + std::to_string(frame) + ",\"time\":" + std::to_string(time);
        if (whole) out += ",\"whole\":true";
        out += ",\"looks\":[" + looks + "],\"poses\":[" + poses + "],\"gone\":[" + gone + "]}";
        return out;
    }
};

}  // namespace

// Marks every known piece unseen, marks those listed now, then drops the rest as gone. Ids count
// up and are not reused: a piece that comes back gets a new id and is sent in full.
std::string PieceDeltas::next(const std::vector<PieceView>& pieces, std::int64_t frame, double time) {
    frame_ = frame;
    time_ = time;
    Message message;
    for (auto& [source, sent] : sent_) sent.seen = false;
    for (const PieceView& piece : pieces) {
        const Pose pose = quantized(piece.pose);
        auto [at, added] = sent_.try_emplace(piece.source);
        Sent& sent = at->second;
        if (!added && sent.seen) continue;  // listed twice: the first stands
        if (added) sent.id = next_id_++;
        sent.seen = true;
        if (added || sent.look != piece.look) {
            sent.look = piece.look;
            Message::separate(message.looks);
            append_look(message.looks, sent.id, sent.look);
        }
        // Compared in steps with the pose last sent, so slow drift is not lost: from 1.0 to 1.0004
        // sends nothing, but 1.0006 rounds to 1001 and goes out.
        if (added || sent.pose != pose) {
            sent.pose = pose;
            Message::separate(message.poses);
            append_pose(message.poses, sent.id, pose);
        }
    }
    // In id order, so the same frames give the same messages.
    std::vector<std::uint64_t> gone;
    for (auto at = sent_.begin(); at != sent_.end();) {
        if (at->second.seen) {
            ++at;
            continue;
        }
        gone.push_back(at->second.id);
        at = sent_.erase(at);
    }
    std::sort(gone.begin(), gone.end());
    for (const std::uint64_t id : gone) {
        Message::separate(message.gone);
        message.gone += std::to_string(id);
    }
    return message.empty() ? std::string() : message.text(frame_, time_, false);
}

// Sorted because the map has no order of its own. With no pieces it still gives a message, with
// empty lists.
std::string PieceDeltas::whole() const {
    std::vector<const Sent*> all;
    for (const auto& [source, sent] : sent_) all.push_back(&sent);
    std::sort(all.begin(), all.end(), [](const Sent* a, const Sent* b) { return a->id < b->id; });
    Message message;
    for (const Sent* sent : all) {
        Message::separate(message.looks);
        append_look(message.looks, sent->id, sent->look);
        Message::separate(message.poses);
        append_pose(message.poses, sent->id, sent->pose);
    }
    return message.text(frame_, time_, true);
}
