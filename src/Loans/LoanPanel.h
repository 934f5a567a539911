#pragma once
#include <string>
#include <vector>

#include "Loans/LoanGroupSave.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace eng
class LoanGroup;
class PlayerScratchTool;
class Ticket;

// The run's loans: taken when the free "Loan" ticket is cashed out, paid off by holding a row's
// button on the loan panel. It owns the panel that lists them and answers the economy's questions
// about what they cost the player (income, prices, the scratch bot, the brush, wrong deliveries).
// The loans themselves live in the run layer of the save document; row i always shows loans[i].
class LoanPanel : public eng::SceneSingleton<LoanPanel> {
public:
    // A run holds at most this many loans; the bankruptcy test ends the run at this count.
    static constexpr int MAX_LOANS = 3;
    // The debt per unit of money the "Loan" ticket tops up.
    static constexpr double DEBT_PER_TOP_UP = 60;

    eng::Weak<eng::GameObject> panel;
    std::vector<eng::Weak<LoanGroup>> loanGroups;
    eng::Weak<eng::Button> loanPanelButton;  // on the table; shown only while the run has a loan
    eng::Weak<eng::Button> backButton;
    eng::Color cantAffordTextColor{1, 0, 0, 1};
    eng::Weak<eng::Image> blackscreen;
    float blackscreenAlpha = 0.88f;
    eng::Weak<eng::Image> wrongDeliveryIcon;
    float iconBounceScale = 0.3f;
    float iconBounceDuration = 0.4f;
    float iconFadeDelay = 0.5f;
    float iconFadeDuration = 0.7f;
    float buttonBounceScale = 0.2f;
    float buttonBounceDuration = 0.3f;
    eng::Weak<eng::RectTransform> outsideScreenPos;
    float flyInDuration = 0.7f;
    eng::Ease flyInEase = eng::Ease::OutBack;
    float flyOutDuration = 0.4f;
    eng::Ease flyOutEase = eng::Ease::InSine;
    eng::Vec2 startPos{};

    // The panel is open (or still sliding out): the table ignores the pointer meanwhile.
    static bool IsActive();

    void Show();
    void Hide();

    // A new loan: counted in the save's loanCount, appended, saved and shown. Refused (logged) when
    // every row already holds one.
    void ActivateLoan(const std::string& id, int severity, double amount);
    // Shows the record in its row and starts its effect; with `save` also appends it to the run's
    // loans, saves and refreshes the table button (without: a restore of a loan already listed).
    void ActivateLoan(const LoanGroupSave& loanSave, bool save);
    // Ends the row's loan: out of the run's list, its effect undone, the row emptied.
    void DeactivateLoan(LoanGroup* group);
    void UpdateLoanPanelButton();

    // "Income reduction": the share of the ticket multiplier the loans take; the ticket is not used.
    static float GetTicketMultReduction(const Ticket& ticket);
    // "Ticket price increase": the factor on every ticket row's price.
    static double GetTicketPriceMult();
    // "Scratch bot slowed": the factor on the scratch bot's speed, never below 0.1.
    static float GetSpeedReductionMult();
    // "Wrong delivery": the id of the ticket to deliver in place of `id`, which may be a cheaper one.
    static std::string CheckModifyBoughtTicketID(const std::string& id);
    // The severity of a loan topping the money up by `amount` when the run's last reached goal needs
    // `lastGoal`: 1 for small top-ups, up to 3 for one as large as the goal.
    static int GetSeverity(double amount, double lastGoal);

    void OnTicketCashedOut(Ticket* ticket, double amount, bool isUserAction);
    void OnPayOff(LoanGroup* group);
    // Flashes an icon: opaque at once, a punch, then a fade.
    void BounceIcon(eng::Image* icon);

    void Awake() override;
    void Start() override;

private:
    // The run's loans; null without a save document.
    static std::vector<LoanGroupSave>* Loans();
    // The sum over the run's loans of this kind of f(value), in single precision.
    template <class F>
    static float SumOverKind(const char* kind, F f);
    LoanGroup* Row(int index) const;
    // Starts (+1) or undoes (-1) a loan's effect on the rest of the game.
    void ApplyEffect(const LoanGroup& row, int direction);
    void RestoreLoans();
    void RefreshRowsCanAfford();
    static PlayerScratchTool* ScratchTool();
};
