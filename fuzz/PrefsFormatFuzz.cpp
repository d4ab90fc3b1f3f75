// The preferences parser against arbitrary bytes: it either rejects the text
// with a PrefsFormatError or reads a store that survives being written and
// read again unchanged. Anything else (a crash, a hang, another exception, a
// store that changes on the way) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/prefs/PrefsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PrefsEntries entries;
    try {
        entries = engine::decode_prefs(text);
    } catch (const engine::PrefsFormatError&) {
        return 0;
    }
    if (engine::decode_prefs(engine::encode_prefs(entries)) != entries) std::abort();
    return 0;
}
