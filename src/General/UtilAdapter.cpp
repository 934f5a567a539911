/*
 * Reads amounts such as "1.5M" or "1,500" as a double: one kind of suffix is taken out and
 * remembered as a factor, commas are dropped, the ends are trimmed, and strtod reads the rest.
 * Text left over after the number gives nullopt, not a partial reading.
 */
#include "General/UtilAdapter.h"

#include <cerrno>
#include <cstdlib>

namespace UtilAdapter {

std::optional<double> ParseShortNumber(const std::string& text) {
    static const std::array<std::pair<const char*, double>, 11> SUFFIXES{{{"K", 1e3},
                                                                         {"M", 1e6},
                                                                         {"B", 1e9},
                                                                         {"T", 1e12},
                                                                         {"Qa", 1e15},
                                                                         {"Qi", 1e18},
                                                                         {"Sx", 1e21},
                                                                         {"Sp", 1e24},
                                                                         {"Oc", 1e27},
                                                                         {"No", 1e30},
                                                                         {"Dc", 1e33}}};
    std::string s = text;
    double factor = 1;
    // The match is case-sensitive and the first table entry found wins: "1.5M" leaves "1.5" with
    // factor 1e6, while "1.5m" keeps its letter and is rejected below.
    for (auto& [suffix, f] : SUFFIXES) {
        std::string suf = suffix;
        if (s.find(suf) == std::string::npos) continue;
        for (size_t p = s.find(suf); p != std::string::npos; p = s.find(suf, p)) s.erase(p, suf.size());
        factor = f;
        break;
    }
    std::string clean;
    for (char c : s)
        if (c != ',') clean += c;
    // Trimming comes after the suffix is gone, so the space in "2 K" does not count as trailing
    // text. Blank input ends here.
    size_t a = clean.find_first_not_of(" \t\r\n"), b = clean.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    clean = clean.substr(a, b - a + 1);
    const char* begin = clean.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0') return std::nullopt;
    // strtod also takes "inf", "nan" and hexadecimal; this turns them away and leaves just the
    // exponent letter, so "2e3" still reads as 2000.
    for (char c : clean)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return std::nullopt;
    return factor * v;
}

}  // namespace UtilAdapter
