#pragma once
#include <string>

// One loan as stored (an element of the run layer's loans).
struct LoanGroupSave {
    std::string id;     // the loan kind
    int index = 0;      // the panel row; equal to its position in the list
    int loanNum = 0;    // running number shown on the row
    int severity = 0;   // 1, 2 or 3
    double amount = 0;  // the debt that paying off costs

    LoanGroupSave() = default;
    LoanGroupSave(std::string _id, int _index, int _loanNum, int _severity, double _amount)
        : id(std::move(_id)), index(_index), loanNum(_loanNum), severity(_severity), amount(_amount) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("index", index);
        io("loanNum", loanNum);
        io("severity", severity);
        io("amount", amount);
    }
};
