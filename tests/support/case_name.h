#pragma once

#include <cctype>
#include <string>

namespace kirune::test {

// Test name for a table row with a `name` field: GoogleTest allows only letters, digits
// and underscores.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    }
};

}  // namespace kirune::test
