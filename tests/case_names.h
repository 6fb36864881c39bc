#pragma once
// Names for the cases of parameterized suites, saying what each case is: GoogleTest
// would number them and print their bytes, padding and pointers among them, so that
// the names CTest runs them under would change from one build to the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ferokin {

// A number as part of a name: "Minus" for a minus sign, "_" for the point
// ("Minus0_8444", "1eMinus300", "inf").
inline std::string nameOfNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char c : std::string(text)) {
        if (c == '-')
            name += "Minus";
        else if (c == '.')
            name += '_';
        else if (c != '+')
            name += c;
    }
    return name;
}

// The name generator of a suite whose case type has a nameOf(case), found beside it.
struct NameOfCase {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return nameOf(info.param);
    }
};

} // namespace ferokin
