#pragma once
#include <cctype>
#include <string>

#include "General/Helper.h"

// One cosmetic skin: a row of the cosmetic table. Its id is "<skin>_<type>", e.g. "gold_coin".
struct CosmeticData {
    std::string id;
    std::string displayName;        // carried; the shown name is localized
    std::string unlockCondition;    // "", a challenge id or a ticket id
    std::string unlockDescription;  // only tested for being empty

    CosmeticData() = default;
    CosmeticData(std::string _id, std::string _displayName, double _price, std::string _unlockCondition,
                 std::string _unlockDescription)
        : id(std::move(_id)),
          displayName(std::move(_displayName)),
          unlockCondition(std::move(_unlockCondition)),
          unlockDescription(std::move(_unlockDescription)) {
        SetPrice(_price);
    }

    // Token prices are whole numbers.
    double Price() const { return price; }
    void SetPrice(double value) { price = Helper::Round(value); }

    // The "_"-separated parts of the id, lower-cased.
    std::string Skin() const { return Lower(Part(0)); }
    std::string Type() const { return Lower(Part(1)); }

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("displayName", displayName);
        io("price", price);
        io("unlockCondition", unlockCondition);
        io("unlockDescription", unlockDescription);
    }
    void AfterRead() { SetPrice(price); }

private:
    double price = 0;
    std::string Part(size_t index) const {
        size_t start = 0;
        for (size_t i = 0; i < index; ++i) {
            start = id.find('_', start);
            if (start == std::string::npos) return "";
            ++start;
        }
        size_t end = id.find('_', start);
        return id.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};
