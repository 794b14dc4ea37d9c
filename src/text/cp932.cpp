#include "text/cp932.h"

#include "text/cp932_data.h"

namespace kirune::text {

namespace {

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLowLead = 0x9F;
constexpr unsigned char kFirstHighLead = 0xE0;
constexpr unsigned char kLastLead = 0xFC;

// The row of a lead byte in kCp932DoubleBytes, or kCp932LeadBytes for a byte that leads none.
std::size_t LeadRow(unsigned char lead) {
    if (lead >= kFirstLead && lead <= kLastLowLead) {
        return lead - kFirstLead;
    }
    if (lead >= kFirstHighLead && lead <= kLastLead) {
        return lead - kFirstHighLead + (kLastLowLead - kFirstLead + 1);
    }
    return kCp932LeadBytes;
}

// Each character's code is the first code that decodes to it, unless listed otherwise.
Cp932Codes InvertedTable() {
    Cp932Codes codes{};
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        codes[byte] = static_cast<std::uint16_t>(byte);
    }
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const char16_t character = kCp932HighBytes[byte - 0x80];
        if (character != 0 && codes[character] == 0) {
            codes[character] = static_cast<std::uint16_t>(byte);
        }
    }
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        const std::size_t row = LeadRow(static_cast<unsigned char>(lead));
        for (std::size_t trail = 0; row < kCp932LeadBytes && trail < kCp932TrailBytes; ++trail) {
            const char16_t character = kCp932DoubleBytes[row * kCp932TrailBytes + trail];
            if (character != 0 && codes[character] == 0) {
                codes[character] =
                    static_cast<std::uint16_t>(lead << 8 | (kCp932FirstTrail + trail));
            }
        }
    }
    for (const Cp932Encoding& exception : kCp932EncodingExceptions) {
        codes[exception.character] = exception.sjis;
    }
    return codes;
}

}  // namespace

char16_t Cp932SingleByte(unsigned char byte) {
    return byte < 0x80 ? byte : kCp932HighBytes[byte - 0x80];
}

char16_t Cp932DoubleByte(unsigned char lead, unsigned char trail) {
    const std::size_t row = LeadRow(lead);
    if (row == kCp932LeadBytes || trail < kCp932FirstTrail ||
        static_cast<std::size_t>(trail - kCp932FirstTrail) >= kCp932TrailBytes) {
        return 0;
    }
    return kCp932DoubleBytes[row * kCp932TrailBytes + (trail - kCp932FirstTrail)];
}

const Cp932Codes& Cp932CodesByCharacter() {
    static const Cp932Codes codes = InvertedTable();
    return codes;
}

bool Cp932Drops(char32_t character) {
    return character >= kCp932Dropped.first && character <= kCp932Dropped.last;
}

}  // namespace kirune::text
