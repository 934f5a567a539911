#pragma once
#include <string>

// One loan kind: a row of the loan table. The values are by severity 1, 2, 3.
struct LoanData {
    std::string id;
    std::string description;  // design text with "{x}"; the panel shows the localized entry
    float lowValue = 0;
    float mediumValue = 0;
    float highValue = 0;

    LoanData() = default;
    LoanData(std::string _id, std::string _description, float _lowValue, float _mediumValue, float _highValue)
        : id(std::move(_id)),
          description(std::move(_description)),
          lowValue(_lowValue),
          mediumValue(_mediumValue),
          highValue(_highValue) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("description", description);
        io("lowValue", lowValue);
        io("mediumValue", mediumValue);
        io("highValue", highValue);
    }
};
