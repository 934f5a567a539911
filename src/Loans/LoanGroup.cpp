/*
 * Shows one loan in one row of the panel. UpdateData takes a copy of the stored loan, looks up its
 * kind, works out the value once and then fills the labels; the other methods read that cached
 * state. The row never pays anything itself: a completed hold raises OnPayOff and leaves the money
 * and the loan list to the listener.
 */
#include "Loans/LoanGroup.h"

#include <charconv>

#include "General/BigNumFormatter.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerWallet.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

void LoanGroup::Start() {
    EnsureBound();
    // The language may have changed while the panel had never been opened.
    if (saveData_) UpdateLabels();
}

void LoanGroup::EnsureBound() {
    if (bound_) return;
    bound_ = true;
    // The callbacks hold a weak reference, so an event that arrives after the row is destroyed
    // does nothing.
    eng::Weak<LoanGroup> self(this);
    if (ButtonProgressBar* button = payOffButton.Get())
        subscriptions += button->OnAction.Subscribe([self] {
            if (LoanGroup* row = self.Get()) row->OnPayOff.Invoke(row);
        });
    if (LocalizationManager* localization = LocalizationManager::Current())
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (LoanGroup* row = self.Get()) row->UpdateLabels();
        });
}

// The order matters: the kind must be copied before ComputeValue reads it, and the value must be
// set before UpdateLabels prints it.
void LoanGroup::UpdateData(std::optional<LoanGroupSave> saveData) {
    saveData_ = std::move(saveData);
    if (!saveData_) {
        data_.reset();
        value_.reset();
        gameObject()->SetActive(false);
        return;
    }
    // A row in a panel that was never opened may not have had its Start yet, so the bindings are
    // made here too; the flag keeps them from being made twice.
    EnsureBound();
    // Cleared first, so that an unknown kind does not inherit the previous loan's record and
    // value.
    data_.reset();
    if (StaticData* registry = StaticData::Current())
        if (const LoanData* kind = registry->GetLoanData(saveData_->id)) data_ = *kind;
    value_ = ComputeValue();
    UpdateLabels();
    gameObject()->SetActive(true);
    UpdateCanAfford();
}

std::string LoanGroup::FormatValue(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is cut at res.ptr. 25.0f gives "25" and
    // 2.5f gives "2.5".
    auto res = std::to_chars(buf, buf + sizeof buf, value);  // shortest form that reads back the same
    return std::string(buf, res.ptr);
}

void LoanGroup::UpdateLabels() {
    if (!saveData_) return;
    if (eng::Label* label = loanNumLabel.Get())
        label->SetText(LocalizedStringWithValue::FillValue(loanNumString.GetLocalizedString(),
                                                           std::to_string(saveData_->loanNum)));
    if (eng::Label* label = amountLabel.Get())
        label->SetText(BigNumFormatter::ToFormattedString(saveData_->amount, false, 1));
    if (eng::Label* label = descriptionLabel.Get()) {
        // A loan of a kind the tables lack still shows what it is called and what it costs, so it
        // can be paid off; its value reads "?".
        const std::optional<float> value = GetValue();
        label->SetText(LocalizedStringWithValue::FillValue(LocalizationManager::GetDescription(saveData_->id),
                                                           value ? FormatValue(*value) : "?"));
    }
}

void LoanGroup::UpdateCanAfford() {
    if (!saveData_) return;
    PlayerWallet* wallet = PlayerWallet::Current();
    // Without a wallet the debt counts as unaffordable, which disables the button.
    const bool affordable = wallet && wallet->CanAfford(saveData_->amount);
    if (ButtonProgressBar* hold = payOffButton.Get())
        if (eng::Button* button = hold->button.Get()) button->SetInteractable(affordable);
    if (eng::Label* label = amountLabel.Get()) {
        // The warning colour is set on the panel; plain red stands in while there is no current
        // panel.
        const LoanPanel* panel = LoanPanel::Current();
        label->color = affordable ? eng::Color{0, 0, 0, 1}
                                  : (panel ? panel->cantAffordTextColor : eng::Color{1, 0, 0, 1});
    }
}

// Severity picks the column: a loan of severity 2 gets mediumValue. An empty row or unknown kind
// gives no value silently, while a severity outside 1 to 3 is logged as well.
std::optional<float> LoanGroup::ComputeValue() const {
    if (!saveData_ || !data_) return std::nullopt;
    switch (saveData_->severity) {
        case 1:
            return data_->lowValue;
        case 2:
            return data_->mediumValue;
        case 3:
            return data_->highValue;
        default:
            eng::Log::Error("Loan \"" + saveData_->id + "\" has no value for severity " +
                            std::to_string(saveData_->severity));
            return std::nullopt;
    }
}
