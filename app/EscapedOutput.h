#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// An output stream over another that lets nothing through that a terminal
// could act on: what is written reaches the other stream a line at a time,
// escaped as the trace escapes its strings (a raw ESC, BEL or U+202E of a
// name from content shows as \u001b, \u0007, \u202e; invalid UTF-8 as
// \ufffd), newlines kept. Flushing it flushes the other stream, and a
// failure there fails it too.
class EscapedOutput : public std::ostream {
public:
    explicit EscapedOutput(std::ostream& target);
    EscapedOutput(const EscapedOutput&) = delete;
    EscapedOutput& operator=(const EscapedOutput&) = delete;
    ~EscapedOutput() override;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::ostream& target) : target_(target) {}
        // Sends on what is pending: every whole line, or everything.
        bool forward(bool everything);

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize size) override;
        int sync() override;

    private:
        std::ostream& target_;
        std::string pending_;
    };

    Buffer buffer_;
};
