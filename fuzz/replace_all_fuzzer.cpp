// ReplaceAll against a plain character-by-character reading of the text, for any text,
// search text and replacement.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/sjis_text.h"
#include "support/check.h"
#include "support/input.h"
#include "support/reference.h"

namespace {

using kirune::SjisText;
using namespace kirune::fuzz;

// Walks the text one character at a time from its start. At each character start an
// occurrence of the search text is replaced and the walk goes on right behind it;
// otherwise the character (a lead byte with the byte after it, or one byte) is copied.
KIRUNE_REFERENCE SjisText ReferenceReplaceAll(std::string_view text, std::string_view search,
                                              std::string_view replacement) {
    if (search.empty()) {
        return SjisText(text);
    }
    SjisText out;
    std::size_t p = 0;
    while (p < text.size()) {
        if (text.substr(p).starts_with(search)) {
            out += replacement;
            p += search.size();
            continue;
        }
        const bool lead = kirune::IsLeadByte(static_cast<unsigned char>(text[p]));
        const std::size_t width = lead && p + 1 < text.size() ? 2 : 1;
        out += text.substr(p, width);
        p += width;
    }
    return out;
}

// Line-break bytes, a space, a letter, lead bytes of both ranges and a byte that is a
// trail byte but no lead byte.
constexpr std::string_view kAlphabet = "\r\n a\x81\x82\xE0\xA0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TextSource source(data, kAlphabet);
    const SjisText search = source.Take(4);
    const SjisText replacement = source.Take(4);
    const SjisText text = source.TakeRest();

    const SjisText actual = kirune::ReplaceAll(text, search, replacement);
    const SjisText expected = ReferenceReplaceAll(text, search, replacement);
    if (actual != expected) {
        Fail("ReplaceAll agrees with the character-by-character reading",
             {Bytes("text", text), Bytes("search", search), Bytes("replacement", replacement),
              Bytes("expected", expected), Bytes("actual", actual)});
    }

    const SjisText same = kirune::ReplaceAll(text, search, search);
    if (same != text) {
        Fail("replacing a text by itself changes nothing",
             {Bytes("text", text), Bytes("search", search), Bytes("actual", same)});
    }
    return 0;
}
