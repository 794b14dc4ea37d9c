#include "shared/error_message.h"

#include <new>

namespace kirune {

namespace {

// The last character of a text is found by walking from its start: a trail byte may look
// like a single-byte character on its own.
std::string_view LastCharacter(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t next = 0; next < text.size();) {
        start = next;
        next += IsLeadByte(static_cast<unsigned char>(text[next])) ? 2 : 1;
    }
    return text.substr(start);
}

}  // namespace

SjisText WithFullStop(const SjisText& message) {
    if (message.empty()) {
        return message;
    }
    const auto lead = static_cast<unsigned char>(LastCharacter(message).front());
    return lead > '.' ? message + "." : message;
}

SjisText MessageFor(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        // メモリが足りません
        return WithFullStop(
            "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
    }
    return WithFullStop(failure.what());
}

}  // namespace kirune
