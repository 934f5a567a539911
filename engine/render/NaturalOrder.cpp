/*
 * Walks two names in step, taking digit runs as whole numbers and other characters lower-cased,
 * and settles what is left by remaining length, then by raw bytes.
 */
#include "engine/render/NaturalOrder.h"

#include <cctype>

namespace eng {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int Lower(char c) {
    return std::tolower(static_cast<unsigned char>(c));
}
}  // namespace

bool NaturalOrder::Less(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            // With leading zeros skipped, the longer run is the larger number, so runs of any
            // length compare without overflow: 2 against 10 is one digit against two.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            for (size_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k];
            i = ei;
            j = ej;
            continue;
        }
        int ca = Lower(a[i]), cb = Lower(b[j]);
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // equal by the reading order: fall back to the exact bytes
}

}  // namespace eng
