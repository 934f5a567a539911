/*
 * Orders names with a three-way comparison that walks both strings at once, and falls back to
 * plain byte order when that finds them equal.
 */
#include "engine/audio/NaturalOrder.h"

#include <cctype>

namespace eng {

namespace {
int CompareNatural(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The character functions are undefined for negative values, hence unsigned char.
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // With the zeros skipped, more digits means a larger number, and equal lengths compare
            // digit by digit. Nothing is converted to an integer, so long runs cannot overflow:
            // "10" against "9" is decided by 2 digits against 1.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (size_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            // Same value: fewer leading zeros first.
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb ? -1 : 1;
        ++i;
        ++j;
    }
    // The string that ran out first is a prefix of the other and sorts before it.
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    return 0;
}
}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    int c = CompareNatural(a, b);
    if (c != 0) return c < 0;
    // Separates names that differ only in case: "A" comes before "a".
    return a < b;
}

}  // namespace eng
