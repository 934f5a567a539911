#pragma once
#include <string_view>

namespace eng {

// Orders names as people read them: "reward2" < "reward10". Runs of digits compare by value, the
// rest case-insensitively; ties are broken exactly, so the order is total (map keys stay distinct).
struct NaturalOrder {
    static bool Less(std::string_view a, std::string_view b);
    bool operator()(std::string_view a, std::string_view b) const { return Less(a, b); }
};

}  // namespace eng
