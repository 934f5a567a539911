#pragma once
// The headless table with the loan panel built on it as the game scene builds it, the shipped design
// tables, a sound manager that knows "moneyLost", and helpers to take loans of a chosen kind.
#include <string>
#include <vector>

#include "General/AudioManager.h"
#include "Loans/LoanGroup.h"
#include "Loans/LoanPanel.h"
#include "Loans/LoanPanelBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "unit/Player/TableFixture.h"

class LoanFixture : public TableFixture {
protected:
    LoanPanel* loans = nullptr;

    void SetUp() override {
        TableFixture::SetUp();
        auto* audio = eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->audioFolder = "";
        audio->LoadClipGroups(
            {std::make_shared<eng::AudioClip>("moneyLost", 1, 48000, std::vector<float>(480, 0.1f))});
        loans = LoanPanelBuilder::Build();
        w.Step();
        w.log().Clear();
    }

    LoanGroup* Row(int i) { return loans->loanGroups[static_cast<size_t>(i)].Get(); }
    eng::Button* TableButton() { return loans->loanPanelButton.Get(); }
    bool TableButtonShown() { return TableButton()->gameObject()->activeSelf(); }
    std::string Text(const eng::Weak<eng::Label>& label) { return label.Get()->text; }
    // Cash-outs draw one kind out of the table; with one kind left the draw is known.
    void OnlyKind(const std::string& id) {
        LoanData kind = *registry->GetLoanData(id);
        while (registry->loanData.size() > 0) {
            const std::string first = registry->loanData.begin()->first;
            registry->loanData.Remove(first);
        }
        registry->loanData.Set(id, kind);
    }
    // A "Loan" ticket opened and cashed out at this money.
    void CashOutLoan(double money) {
        save->layerOne.money = money;
        TableItem* item = Put("Loan", {0, 0});
        player->OpenTicket(item, false);
        ASSERT_NE(Open(), nullptr);
        player->CashOutTicket(Open(), false, true);
    }
    // Some open ticket, for the queries that take one.
    Ticket& AnyTicket() {
        if (!Open()) player->OpenTicket(Put("Pocket Change", {0, 0}), false);
        return *Open();
    }
    std::vector<std::string> Played() { return eng::Audio::Get().Recorder().ClipNames(); }
};
