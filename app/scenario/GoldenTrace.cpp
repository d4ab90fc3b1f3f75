/*
 * Compares a run's trace with a stored one line by line, and writes such a file. Both sides use
 * binary mode, so the bytes are compared as written and a carriage return before a line end counts
 * as a difference.
 */
#include "app/scenario/GoldenTrace.h"

#include <cerrno>
#include <cstring>
#include <fstream>

std::optional<std::string> compare_golden(const std::filesystem::path& file, const std::vector<std::string>& trace) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "no golden trace '" + file.string() + "' (write it with --update-golden)";
    std::string line;
    std::size_t index = 0;
    while (std::getline(in, line)) {
        if (index >= trace.size())
            return "the run ended at event " + std::to_string(index + 1) + "; the golden trace goes on with " + line;
        if (line != trace[index])
            return "event " + std::to_string(index + 1) + " differs: the golden trace has " + line + ", the run gave " +
                   trace[index];
        ++index;
    }
    // Here index is the number of lines that matched: a file of 3 lines against 5 events ends at
    // event 3.
    if (index < trace.size())
        return "the golden trace ends at event " + std::to_string(index) + "; the run goes on with " + trace[index];
    return std::nullopt;
}

bool write_golden(const std::filesystem::path& file, const std::vector<std::string>& trace, std::string& error) {
    std::string text;
    for (const std::string& line : trace) text += line + '\n';
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output may fail only when flushed, so the stream is closed before its state is
    // tested.
    out.close();
    if (!out) {
        error = "cannot write '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}
