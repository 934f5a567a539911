#pragma once
#include <string>

namespace eng {

// Natural name order: runs of digits compare by their value, so "reward2" sorts before "reward10".
// Letters compare case-insensitively first, then exactly, so the order is total.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace eng
