#pragma once
#include <string>
#include <vector>

// The saved form of one item on the table (an element of the run layer's tableItemSaves).
struct TableItemSave {
    std::string id;
    std::vector<std::string> cachedSymbols;  // symbol ids of the card, in slot order
    float posX = 0;
    float posY = 0;
    bool onStickyMat = false;
    bool autoScratched = false;

    TableItemSave() = default;
    explicit TableItemSave(std::string _id) : id(std::move(_id)) {}

    // Items that were resting on the mat or finished by the bot stay put on reload.
    bool ComeInFromTop() const { return !onStickyMat && !autoScratched; }

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("cachedSymbols", cachedSymbols);
        io("posX", posX);
        io("posY", posY);
        io("onStickyMat", onStickyMat);
        io("autoScratched", autoScratched);
    }
};
