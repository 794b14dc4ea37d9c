#pragma once

#include <cstddef>
#include <string_view>

// The slow references compare every byte of a text with every table entry. Their loops are
// plain and teach the fuzzer nothing, but instrumented for coverage (every comparison
// reported to the fuzzer) they would take most of each run's time; so they are not.
#define KIRUNE_REFERENCE __attribute__((no_sanitize("coverage")))

namespace kirune::fuzz {

// Byte equality without memcmp, whose sanitizer and fuzzer hooks are as costly.
KIRUNE_REFERENCE constexpr bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace kirune::fuzz
