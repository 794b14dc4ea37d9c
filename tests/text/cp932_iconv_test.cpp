// The table against the iconv it was generated from: every character and every code.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "text/cp932.h"

namespace kirune::text {
namespace {

// One iconv conversion, reset before each whole input.
class Iconv {
  public:
    // iconv_open signals failure with (iconv_t)−1 rather than throwing, so SetUp reports it
    // through Opened.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // What `in` converts to, or nothing where iconv refuses any of it.
    std::optional<std::string> Convert(std::string in) {
        // Resets the conversion state so that nothing carries over from an earlier, failed input.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Sixteen bytes hold one character's output; output beyond that fails the call, which
        // returns nothing.
        std::string out(16, '\0');
        char* inPtr = in.data();
        char* outPtr = out.data();
        std::size_t inLeft = in.size();
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        // Keeps only the bytes that iconv wrote.
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

// Little-endian bytes of the value, lowest first, as UTF-32LE orders them.
std::string Utf32(char32_t character) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((character >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The one character of UTF-32LE bytes, or nothing for any other number of characters.
std::optional<char32_t> OneCharacter(const std::optional<std::string>& utf32) {
    if (!utf32 || utf32->size() != 4) {
        return std::nullopt;
    }
    char32_t character = 0;
    for (int i = 3; i >= 0; --i) {
        // Rebuilds the value from the highest byte down.
        character = character << 8 | static_cast<unsigned char>((*utf32)[i]);
    }
    return character;
}

// What the table says a character encodes to, as bytes; nothing where it has no code.
std::optional<std::string> TableBytes(char32_t character) {
    // Above U+FFFF the table holds no codes: characters that Cp932Drops names must convert to no
    // bytes, and all others must fail.
    if (character > 0xFFFF) {
        return Cp932Drops(character) ? std::optional<std::string>("") : std::nullopt;
    }
    const std::uint16_t code = Cp932CodesByCharacter()[character];
    // Zero in the table means no code, except for U+0000 itself, which encodes as byte 0.
    if (code == 0 && character != 0) {
        return std::nullopt;
    }
    if (code < 0x100) {
        return std::string(1, static_cast<char>(code));
    }
    // Two-byte codes keep the lead byte in the high half.
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::optional<char32_t> TableCharacter(char16_t character) {
    // Zero from the decoding tables means undefined.
    return character != 0 ? std::optional<char32_t>(character) : std::nullopt;
}

class Cp932IconvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(encoder_.Opened() && decoder_.Opened()) << "iconv has no CP932";
    }

    Iconv encoder_{"CP932", "UTF-32LE"};
    Iconv decoder_{"UTF-32LE", "CP932"};
};

TEST_F(Cp932IconvTest, EveryCharacterEncodesAsIconvEncodesIt) {
    // Every Unicode scalar value; surrogates are skipped because they are no characters in UTF-32.
    for (char32_t character = 0; character <= 0x10FFFF; ++character) {
        if (character >= 0xD800 && character <= 0xDFFF) {
            continue;
        }
        ASSERT_EQ(TableBytes(character), encoder_.Convert(Utf32(character)))
            << "U+" << std::hex << static_cast<std::uint32_t>(character);
    }
}

TEST_F(Cp932IconvTest, EverySingleByteDecodesAsIconvDecodesIt) {
    // Byte 0 is left out, because TableCharacter reads 0 as undefined while iconv decodes it to
    // U+0000.
    for (unsigned byte = 1; byte < 0x100; ++byte) {
        const std::optional<char32_t> expected =
            OneCharacter(decoder_.Convert(std::string(1, static_cast<char>(byte))));
        ASSERT_EQ(TableCharacter(Cp932SingleByte(static_cast<unsigned char>(byte))), expected)
            << "byte " << std::hex << byte;
    }
}

TEST_F(Cp932IconvTest, EveryDoubleByteCodeDecodesAsIconvDecodesIt) {
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<char32_t> expected = OneCharacter(decoder_.Convert(code));
            const char16_t decoded = Cp932DoubleByte(static_cast<unsigned char>(lead),
                                                     static_cast<unsigned char>(trail));
            // A pair is skipped when the table gives 0 and iconv yields anything other than
            // exactly one character, such as two bytes that it reads as two characters.
            if (decoded != 0 || expected) {
                ASSERT_EQ(TableCharacter(decoded), expected)
                    << "code " << std::hex << lead << ' ' << trail;
            }
        }
    }
}

}  // namespace
}  // namespace kirune::text
