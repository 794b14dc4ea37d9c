#include "shared/sjis_text.h"

namespace kirune {

namespace {

// Position of the first occurrence of `search` at or after `from` that starts a character,
// or npos. The plain byte search finds candidates quickly; walking the characters from
// `from` then rejects one that is the second byte of a double-byte character.
std::size_t FindAtCharacterStart(std::string_view text, std::string_view search, std::size_t from) {
    std::size_t charStart = from;
    for (std::size_t hit = text.find(search, from); hit != std::string_view::npos;
         hit = text.find(search, hit + 1)) {
        while (charStart < hit) {
            charStart += IsLeadByte(static_cast<unsigned char>(text[charStart])) ? 2 : 1;
        }
        if (charStart == hit) {
            return hit;
        }
    }
    return std::string_view::npos;
}

}  // namespace

SjisText ReplaceAll(const SjisText& text, std::string_view search, std::string_view replacement) {
    if (search.empty()) {
        return text;
    }
    const std::string_view view = text;
    SjisText result;
    std::size_t done = 0;
    for (std::size_t hit = FindAtCharacterStart(view, search, 0); hit != std::string_view::npos;
         hit = FindAtCharacterStart(view, search, done)) {
        if (result.empty()) {
            result.reserve(text.size());
        }
        result.append(view.substr(done, hit - done)).append(replacement);
        done = hit + search.size();
    }
    if (done == 0) {
        return text;
    }
    result.append(view.substr(done));
    return result;
}

}  // namespace kirune
