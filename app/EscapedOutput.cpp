/*
 * Holds written text back until a newline arrives, then escapes it and passes it to the target
 * stream. Single characters and blocks both end in forward(false), which sends up to the last
 * newline; a flush and the destructor use forward(true), which sends an unfinished line too.
 */
#include "app/EscapedOutput.h"

#include "engine/text/Escape.h"

namespace {

// Past this much without a newline, the text goes on in pieces.
constexpr std::size_t most_pending = 64 * 1024;

// Where to cut `text` so that no UTF-8 sequence at its end is split.
std::size_t whole_sequences(const std::string& text) {
    // Looks back over at most three bytes for a lead byte (0xC0 or above) and cuts before it. If
    // the text ends in "a", E2, 82, the cut falls after the "a" and the two bytes wait for the
    // third.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (byte < 0x80) break;
        if (byte >= 0xC0) return text.size() - back;
    }
    return text.size();
}

}  // namespace

// The base starts without a buffer because buffer_ is built after it; rdbuf then installs it and
// clears the error state the null left.
EscapedOutput::EscapedOutput(std::ostream& target) : std::ostream(nullptr), buffer_(target) { rdbuf(&buffer_); }

EscapedOutput::~EscapedOutput() { buffer_.forward(true); }

bool EscapedOutput::Buffer::forward(bool everything) {
    std::size_t cut = pending_.size();
    if (!everything) {
        const std::size_t newline = pending_.rfind('\n');
        if (newline != std::string::npos)
            cut = newline + 1;
        else if (pending_.size() >= most_pending)
            cut = whole_sequences(pending_);
        else
            return true;
    }
    if (cut == 0) return true;
    std::string escaped;
    engine::append_escaped(escaped, std::string_view(pending_).substr(0, cut), engine::EscapeFor::lines);
    pending_.erase(0, cut);
    target_.write(escaped.data(), static_cast<std::streamsize>(escaped.size()));
    return static_cast<bool>(target_);
}

EscapedOutput::Buffer::int_type EscapedOutput::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char text = traits_type::to_char_type(c);
    return xsputn(&text, 1) == 1 ? c : traits_type::eof();
}

std::streamsize EscapedOutput::Buffer::xsputn(const char* text, std::streamsize size) {
    pending_.append(text, static_cast<std::size_t>(size));
    return forward(false) ? size : 0;
}

int EscapedOutput::Buffer::sync() {
    if (!forward(true)) return -1;
    target_.flush();
    return target_ ? 0 : -1;
}
