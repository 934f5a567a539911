#pragma once
#include <optional>
#include <string>

// One spoken line of a story call, in every language the calls ship in. A missing text stays none.
struct DialogueLineData {
    std::optional<std::string> voice;  // "blue" selects the blue voice, anything else the red one
    std::optional<std::string> english;
    std::optional<std::string> chineseSimplified;
    std::optional<std::string> german;
    std::optional<std::string> russian;
    std::optional<std::string> brazilianPortuguese;
    std::optional<std::string> japanese;
    std::optional<std::string> french;
    std::optional<std::string> korean;
    std::optional<std::string> spanish;
    std::optional<std::string> polish;
    std::optional<std::string> turkish;
    std::optional<std::string> italian;

    // The text for a locale code ("en", "zh-Hans", "pt-BR", ...). A known code whose text is missing
    // gives an empty line; an unknown code logs an error and gives the English text.
    std::string GetLine(const std::string& locale) const;

    template <class Io>
    void Fields(Io& io) {
        io("voice", voice);
        io("english", english);
        io("chineseSimplified", chineseSimplified);
        io("german", german);
        io("russian", russian);
        io("brazilianPortuguese", brazilianPortuguese);
        io("japanese", japanese);
        io("french", french);
        io("korean", korean);
        io("spanish", spanish);
        io("polish", polish);
        io("turkish", turkish);
        io("italian", italian);
    }
};
