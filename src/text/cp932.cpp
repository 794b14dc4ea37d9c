/*
 * Builds the CP932 encoding table once, on the first call, by inverting the decoding tables, and
 * answers single-byte decoding and dropped-character queries from the generated data.
 */
#include "text/cp932.h"

namespace kirune::text {

namespace {

// Each character's code is the first code that decodes to it, unless listed otherwise.
Cp932Codes InvertedTable() {
    Cp932Codes codes{};
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        codes[byte] = static_cast<std::uint16_t>(byte);
    }
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const char16_t character = kCp932HighBytes[byte - 0x80];
        // A character keeps the first code in byte order that decodes to it, since a set entry is
        // never overwritten here; 0 marks one still unset.
        if (character != 0 && codes[character] == 0) {
            codes[character] = static_cast<std::uint16_t>(byte);
        }
    }
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        const std::size_t row = kCp932LeadRows[lead];
        for (std::size_t trail = 0; row != kNotLead && trail < kCp932TrailBytes; ++trail) {
            const char16_t character = kCp932DoubleBytes[row * kCp932TrailBytes + trail];
            if (character != 0 && codes[character] == 0) {
                // Lead 0x82 with trail index 0x5F gives 0x82 << 8 | 0x9F, which is 0x829F.
                codes[character] =
                    static_cast<std::uint16_t>(lead << 8 | (kCp932FirstTrail + trail));
            }
        }
    }
    // Applied last so that they overwrite the first-code choices above.
    for (const Cp932Encoding& exception : kCp932EncodingExceptions) {
        codes[exception.character] = exception.sjis;
    }
    return codes;
}

}  // namespace

char16_t Cp932SingleByte(unsigned char byte) {
    return byte < 0x80 ? byte : kCp932HighBytes[byte - 0x80];
}

const Cp932Codes& Cp932CodesByCharacter() {
    static const Cp932Codes codes = InvertedTable();
    return codes;
}

bool Cp932Drops(char32_t character) {
    return character >= kCp932Dropped.first && character <= kCp932Dropped.last;
}

}  // namespace kirune::text
