#pragma once
#include <optional>
#include <string>

#include "Loans/LoanData.h"
#include "Loans/LoanGroupSave.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Label;
}
class ButtonProgressBar;

// One row of the loan panel: the loan's number, what it costs the player, the debt, and the held
// button that pays it off. A row without a loan is hidden.
class LoanGroup : public eng::Component {
public:
    eng::Weak<eng::Label> loanNumLabel;
    eng::Weak<eng::Label> amountLabel;
    eng::Weak<eng::Label> descriptionLabel;
    eng::LocalizedString loanNumString;  // "{x}" stands for the loan number
    eng::Weak<ButtonProgressBar> payOffButton;
    // Raised with the row when its pay-off hold completes.
    eng::Event<LoanGroup*> OnPayOff;

    // The design record of the shown loan's kind; null while the row is empty or the kind is unknown.
    const LoanData* Data() const { return data_ ? &*data_ : nullptr; }
    // The shown loan; empty while the row holds none.
    const std::optional<LoanGroupSave>& SaveData() const { return saveData_; }
    bool HasLoan() const { return saveData_.has_value(); }

    // Shows this record (or hides the row without one).
    void UpdateData(std::optional<LoanGroupSave> saveData);
    void UpdateLabels();
    void UpdateCanAfford();
    // The kind's value at the loan's severity. Empty for a severity other than 1..3 (logged once,
    // when the row takes the loan) or a kind missing from the design data: the caller drops what it
    // was doing with it.
    std::optional<float> GetValue() const { return value_; }
    // The value as the description writes it: the shortest plain form (25, 2.5).
    static std::string FormatValue(float value);

    void Start() override;

private:
    // The button binding and the locale subscription, made once: on the first frame, or when the row
    // gets its first loan while its panel has never been open.
    void EnsureBound();
    bool bound_ = false;
    std::optional<float> ComputeValue() const;
    std::optional<LoanData> data_;
    std::optional<float> value_;  // read every frame by the queries, so worked out once  // a copy: the row
                                  // outlives no reload of the tables
    std::optional<LoanGroupSave> saveData_;
};
