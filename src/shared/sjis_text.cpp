#include "shared/sjis_text.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstring>

namespace kirune {

namespace {

// Candidates are found by the search's last byte. The searches here end in LF, which is
// rare in Morse text; led by the first byte, a space, the search would stop every few bytes.
std::size_t FindBytes(std::string_view text, std::string_view search, std::size_t from) {
    const std::size_t lead = search.size() - 1;
    for (std::size_t end = from + lead; end < text.size(); ++end) {
        const void* last = std::memchr(text.data() + end, search.back(), text.size() - end);
        if (last == nullptr) {
            break;
        }
        end = static_cast<const char*>(last) - text.data();
        if (text.compare(end - lead, lead, search.substr(0, lead)) == 0) {
            return end - lead;
        }
    }
    return std::string_view::npos;
}

// The first character start at or after `at`, walking the characters from `charStart`.
// Runs of eight bytes below 0x80 hold no lead byte and are stepped over whole.
std::size_t NextCharacterStart(std::string_view text, std::size_t charStart, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    while (charStart < at) {
        std::uint64_t eight;
        if (at - charStart >= sizeof eight) {
            std::memcpy(&eight, text.data() + charStart, sizeof eight);
            if ((eight & kHighBits) == 0) {
                charStart += sizeof eight;
                continue;
            }
        }
        charStart += IsLeadByte(static_cast<unsigned char>(text[charStart])) ? 2 : 1;
    }
    return charStart;
}

// Position of the first occurrence of `search` at or after `from` that starts a character,
// or npos. The plain byte search finds candidates quickly; walking the characters from
// `from` then rejects one that is the second byte of a double-byte character.
std::size_t FindAtCharacterStart(std::string_view text, std::string_view search, std::size_t from) {
    std::size_t charStart = from;
    for (std::size_t hit = FindBytes(text, search, from); hit != std::string_view::npos;
         hit = FindBytes(text, search, hit + 1)) {
        charStart = NextCharacterStart(text, charStart, hit);
        if (charStart == hit) {
            return hit;
        }
    }
    return std::string_view::npos;
}

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

bool StartsCharacter(std::string_view text, std::size_t at) {
    std::size_t leads = 0;
    while (leads < at && IsLeadByte(static_cast<unsigned char>(text[at - leads - 1]))) {
        ++leads;
    }
    return leads % 2 == 0;
}

SjisText ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    if (search.empty()) {
        return SjisText(text);
    }
    const std::string_view view = text;
    std::size_t hit = FindAtCharacterStart(view, search, 0);
    if (hit == std::string_view::npos) {
        return SjisText(text);
    }
    SjisText result;
    ReserveText(result, text.size());
    std::size_t done = 0;
    for (; hit != std::string_view::npos; hit = FindAtCharacterStart(view, search, done)) {
        result.append(view.substr(done, hit - done)).append(replacement);
        done = hit + search.size();
    }
    result.append(view.substr(done));
    return result;
}

std::string_view WithoutLineBreaks(std::string_view text, SjisText& storage) {
    if (FindAtCharacterStart(text, kLineBreak, 0) == std::string_view::npos) {
        return text;
    }
    storage = ReplaceAll(text, kLineBreak, "");
    return storage;
}

void ReserveText(SjisText& text, std::size_t size) {
    text.reserve(size);
    AdviseHugePages(text.data(), size);
}

void AdviseHugePages(const void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) {
        // Only a hint: where the system has no huge pages, ordinary ones serve as before.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace kirune
