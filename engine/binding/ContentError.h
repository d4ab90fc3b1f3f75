#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/text/Escape.h"

namespace engine {

// Content that does not say what the game needs. Each line of the message
// is one error: it starts with "file:line:column:" and names the object
// path and what was expected. Names from content are shown escaped, so that
// a NUL in one does not cut the message short and nothing in it steers a
// terminal.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(escaped_lines(message)) {}
};

// Gathers the errors of a file or a folder, so that one pass reports them
// all, up to `most` of them.
class ContentErrors {
public:
    static constexpr std::size_t most = 100;

    // Runs `step`; a ContentError it throws is kept and false returned.
    template <class Step>
    bool attempt(Step&& step) {
        if (full()) return false;
        try {
            step();
            return true;
        } catch (const ContentError& error) {
            add(error.what());
            return false;
        }
    }
    void add(const std::string& message) {
        if (full()) return;
        if (!text_.empty()) text_ += '\n';
        text_ += message;
        ++count_;
    }
    bool full() const noexcept { return count_ >= most; }
    // Throws them as one ContentError, if there are any.
    void throw_if_any() const {
        if (count_ > 0) throw ContentError(text_);
    }

private:
    std::string text_;
    std::size_t count_ = 0;
};

}  // namespace engine
