#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

// What every fuzz target needs to report a broken property so that the failing case can be
// read off the log and turned into a test: each input and result in escaped form, then an
// abort that libFuzzer records as a crash with the input saved.
namespace kirune::fuzz {

// The bytes as a C string literal: printable ASCII as it stands, everything else escaped,
// so that Shift_JIS bytes, CR and LF stay visible.
inline std::string Escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    bool afterHexEscape = false;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool printable = byte >= 0x20 && byte < 0x7F;
        // A hex escape would swallow a hex digit that follows it: split the literal there.
        if (afterHexEscape && printable && std::isxdigit(byte)) {
            out += "\"\"";
        }
        afterHexEscape = false;
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (printable) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            afterHexEscape = true;
        }
    }
    return out + "\"";
}

struct Shown {
    const char* name;
    std::string value;
};

inline Shown Bytes(const char* name, std::string_view bytes) {
    return {name, Escaped(bytes)};
}

inline Shown Number(const char* name, std::size_t value) {
    return {name, std::to_string(value)};
}

[[noreturn]] inline void Fail(const char* property, std::initializer_list<Shown> shown) {
    std::fprintf(stderr, "\nProperty broken: %s\n", property);
    for (const Shown& item : shown) {
        std::fprintf(stderr, "  %-12s %s\n", item.name, item.value.c_str());
    }
    std::fflush(stderr);
    std::abort();
}

}  // namespace kirune::fuzz
