/*
 * Picks one language's text of a line by exact match on the locale code, so "pt" or "en-US" counts
 * as unknown.
 */
#include "UI/Dialogue/DialogueLineData.h"

#include "engine/core/Log.h"

std::string DialogueLineData::GetLine(const std::string& locale) const {
    // The game's locale codes; the sheet's "pt" column is the Brazilian text, picked by "pt-BR".
    const std::optional<std::string>* text = nullptr;
    if (locale == "en")
        text = &english;
    else if (locale == "zh-Hans")
        text = &chineseSimplified;
    else if (locale == "de")
        text = &german;
    else if (locale == "ru")
        text = &russian;
    else if (locale == "pt-BR")
        text = &brazilianPortuguese;
    else if (locale == "ja")
        text = &japanese;
    else if (locale == "fr")
        text = &french;
    else if (locale == "ko")
        text = &korean;
    else if (locale == "es")
        text = &spanish;
    else if (locale == "pl")
        text = &polish;
    else if (locale == "tr")
        text = &turkish;
    else if (locale == "it")
        text = &italian;
    // Null here means that no code matched; a known code with no text still leaves a valid pointer
    // to an empty optional.
    if (!text) {
        eng::Log::Error("No dialogue translation for country code: " + locale +
                        " (will use english as fallback)");
        text = &english;
    }
    // This also covers the fallback: an unknown code on a line without English text gives an empty
    // string.
    return text->value_or(std::string());
}
