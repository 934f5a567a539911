/*
 * Turns cashed-out "Loan" tickets into debts, applies their drawbacks and removes them when they
 * are paid off. The list in the save document is the authority: rows are views of it, matched by
 * index, and Awake rebuilds them from it. Scratch size is a running total changed when a loan
 * starts or ends, whereas the other drawbacks are summed from the list whenever a query asks. For
 * this to work, list positions, stored indices and rows must agree, so a pay-off renumbers what
 * remains.
 */
#include "Loans/LoanPanel.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Loans/LoanGroup.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "UI/PopInPanel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {
// These names are compared exactly with the loan ids, so they must match the keys of the loan
// table letter for letter. A mismatch raises no error; the drawback simply stops working.
const char* const INCOME_REDUCTION = "Income reduction";
const char* const TICKET_PRICE_INCREASE = "Ticket price increase";
const char* const SCRATCH_BOT_SLOWED = "Scratch bot slowed";
const char* const SMALLER_SCRATCH_SIZE = "Smaller scratch size";
const char* const WRONG_DELIVERY = "Wrong delivery";
// The severity bound of a top-up against the run's goal: the single-precision 0.2, compared widened.
const double SMALL_SHARE = static_cast<double>(0.2f);
}  // namespace

// ---- lifecycle ----

void LoanPanel::Awake() {
    // The save manager wakes first, so the document of this run is current here.
    RestoreLoans();
}

void LoanPanel::RestoreLoans() {
    for (const auto& weak : loanGroups)
        if (LoanGroup* row = weak.Get()) row->UpdateData(std::nullopt);
    std::vector<LoanGroupSave>* loans = Loans();
    if (!loans) return;
    for (size_t i = 0; i < loans->size(); ++i) {
        // A reference into the list, so the corrected index below is stored in the document and
        // not in a copy.
        LoanGroupSave& record = (*loans)[i];
        // The row is the record's place in the list; a file edited by hand must not show two loans
        // in one row or none at all.
        if (record.index != static_cast<int>(i)) {
            eng::Log::Warning("Saved loan " + std::to_string(i) + " had row " + std::to_string(record.index) +
                              "; moved to its place in the list");
            record.index = static_cast<int>(i);
        }
        // Passing false keeps the loan from being appended again; appending would also grow the
        // list while this loop walks it.
        ActivateLoan(record, false);
    }
}

void LoanPanel::Start() {
    if (eng::GameObject* p = panel.Get()) {
        if (auto* rt = eng::RectTransform::Of(p)) {
            // The resting place has to be read before the panel is moved outside, because Show()
            // flies back to it.
            startPos = rt->anchoredPosition;
            if (auto* outside = outsideScreenPos.Get()) rt->anchoredPosition = outside->anchoredPosition;
        }
        p->SetActive(false);
    }
    if (eng::Image* black = blackscreen.Get()) {
        // The backdrop starts transparent and must not catch presses while the panel is closed.
        black->color.a = 0;
        black->raycastTarget = false;
    }
    // The subscriptions below capture a weak reference, so a wallet or event source that outlives
    // this panel cannot call into a destroyed object.
    eng::Weak<LoanPanel> self(this);
    if (eng::Button* open = loanPanelButton.Get())
        subscriptions += open->onClick.Subscribe([self] {
            if (LoanPanel* loans = self.Get()) loans->Show();
        });
    if (eng::Button* back = backButton.Get())
        subscriptions += back->onClick.Subscribe([self] {
            if (LoanPanel* loans = self.Get()) loans->Hide();
        });
    if (GlobalEvents* events = GlobalEvents::Current())
        subscriptions +=
            events->OnTicketCashedOut.Subscribe([self](Ticket* ticket, double amount, bool user) {
                if (LoanPanel* loans = self.Get()) loans->OnTicketCashedOut(ticket, amount, user);
            });
    for (const auto& weak : loanGroups)
        if (LoanGroup* row = weak.Get())
            subscriptions += row->OnPayOff.Subscribe([self](LoanGroup* group) {
                if (LoanPanel* loans = self.Get()) loans->OnPayOff(group);
            });
    // The debts turn affordable or not as the money moves, also while the panel is open.
    if (PlayerWallet* wallet = PlayerWallet::Current())
        subscriptions += wallet->OnMoneyUpdated.Subscribe([self] {
            if (LoanPanel* loans = self.Get()) loans->RefreshRowsCanAfford();
        });
    UpdateLoanPanelButton();
}

bool LoanPanel::IsActive() {
    LoanPanel* loans = Current();
    eng::GameObject* p = loans ? loans->panel.Get() : nullptr;
    return p && p->activeSelf();
}

void LoanPanel::Show() {
    eng::GameObject* p = panel.Get();
    if (auto* rt = p ? eng::RectTransform::Of(p) : nullptr)
        PopInPanel::FlyIn(rt, startPos, flyInDuration, flyInEase);
    else if (p)
        p->SetActive(true);
    PopInPanel::Darken(blackscreen.Get(), blackscreenAlpha, flyOutDuration);
    // The rows are brought up to date with the wallet at each opening, whatever happened before
    // the money subscription was made.
    RefreshRowsCanAfford();
}

void LoanPanel::Hide() {
    eng::GameObject* p = panel.Get();
    auto* rt = p ? eng::RectTransform::Of(p) : nullptr;
    auto* outside = outsideScreenPos.Get();
    if (!rt || !outside) {
        // Nowhere to fly to: the backdrop still fades and the panel goes at once.
        PopInPanel::FlyOut(nullptr, blackscreen.Get(), {}, flyOutDuration, flyOutEase);
        if (p) p->SetActive(false);
        return;
    }
    PopInPanel::FlyOut(rt, blackscreen.Get(), outside->anchoredPosition, flyOutDuration, flyOutEase);
}

// ---- taking and ending loans ----

void LoanPanel::ActivateLoan(const std::string& id, int severity, double amount) {
    SaveData* save = SaveData::Current();
    if (!save) {
        eng::Log::Error("No save document to take the loan \"" + id + "\" in");
        return;
    }
    // A new loan goes at the end of the list: with two loans held, at rows 0 and 1, it gets index
    // 2. This holds only while the indices have no gaps.
    const int index = static_cast<int>(save->layerOne.loans.size());
    // A loan without a row could never be paid off.
    if (!Row(index)) {
        eng::Log::Error("No free loan row for \"" + id + "\"; the loan is not taken");
        return;
    }
    // Counted after the row check, so a refused loan uses up no number. The count is not lowered
    // on pay-off, which keeps the numbers distinct within the document.
    save->loanCount += 1;
    ActivateLoan(LoanGroupSave(id, index, save->loanCount, severity, amount), true);
}

// With save set, the record is appended and written out; without it, the record is already in the
// list and just needs its row and effect.
void LoanPanel::ActivateLoan(const LoanGroupSave& loanSave, bool save) {
    LoanGroup* row = Row(loanSave.index);
    if (row)
        row->UpdateData(loanSave);
    else
        eng::Log::Error("No loan row " + std::to_string(loanSave.index) + " for \"" + loanSave.id + "\"");
    if (save) {
        if (std::vector<LoanGroupSave>* loans = Loans()) loans->push_back(loanSave);
        if (SaveManager* saves = SaveManager::Current()) saves->Save();
        UpdateLoanPanelButton();
    }
    // Last on purpose: ApplyEffect reads the loan and its value from the row, and the re-pricing
    // it triggers sums over the list, so both must already hold the loan.
    if (row) ApplyEffect(*row, +1);
}

void LoanPanel::DeactivateLoan(LoanGroup* group) {
    if (!group || !group->HasLoan()) return;
    // Copied out because the search needs it and the row is emptied at the end.
    const int index = group->SaveData()->index;
    if (std::vector<LoanGroupSave>* loans = Loans()) {
        auto it = std::find_if(loans->begin(), loans->end(),
                               [index](const LoanGroupSave& l) { return l.index == index; });
        // Erased before the effect is undone, so that the re-pricing no longer counts this loan.
        // The loans behind it keep their old indices until OnPayOff renumbers them.
        if (it != loans->end()) loans->erase(it);
    }
    // The row must still hold the loan here, since the amount to take back comes from it.
    ApplyEffect(*group, -1);
    group->UpdateData(std::nullopt);
}

// Direction is +1 when a loan starts and -1 when it ends. Kinds other than the scratch size need
// no bookkeeping here, because the queries work them out from the list.
void LoanPanel::ApplyEffect(const LoanGroup& row, int direction) {
    const std::string& kind = row.SaveData()->id;
    if (kind == SMALLER_SCRATCH_SIZE) {
        const std::optional<float> value = row.GetValue();
        if (!value) return;
        // SizeReduction is a running total, so each addition needs one removal of the same size.
        // Truncating before the sign is applied gives that: 2.5 adds 2 and later takes off 2.
        if (PlayerScratchTool* tool = ScratchTool())
            tool->SizeReduction += direction * static_cast<int>(std::trunc(*value));
    }
    // Every loan that starts or ends may change the prices; re-pricing is cheap and idempotent.
    if (TicketShop* shop = TicketShop::Current()) shop->UpdatePanelsCanAfford();
}

void LoanPanel::UpdateLoanPanelButton() {
    eng::Button* button = loanPanelButton.Get();
    if (!button) return;
    const std::vector<LoanGroupSave>* loans = Loans();
    button->gameObject()->SetActive(loans && !loans->empty());
}

// Grades a top-up by its share of the last goal. With a goal of 100, an amount of 20 gives 1, 50
// gives 2 and 100 gives 3. Amounts up to 10 are always 1, however small the goal.
int LoanPanel::GetSeverity(double amount, double lastGoal) {
    if (amount <= 10) return 1;
    // The floor of 5 prevents a division by zero before a goal is reached: 12 against a goal of 0
    // counts as 2.4 and gives severity 3.
    const double share = amount / std::max(lastGoal, 5.0);
    // 0.2f widened to double lies slightly above 0.2, so a share of exactly one fifth still counts
    // as small.
    if (share <= SMALL_SHARE) return 1;
    if (share < 1) return 2;
    return 3;
}

void LoanPanel::OnTicketCashedOut(Ticket* ticket, double amount, bool) {
    if (!ticket || !ticket->Data() || ticket->Data()->id != "Loan") return;
    // Written as a negation so that NaN is turned away together with zero and negative amounts.
    if (!(amount > 0)) return;
    std::vector<LoanGroupSave>* loans = Loans();
    if (!loans || static_cast<int>(loans->size()) >= MAX_LOANS) return;

    if (eng::Button* button = loanPanelButton.Get()) {
        eng::Transform& t = button->transform();
        // Finishing a running bounce first lets the new one start from the button's normal scale,
        // so quick repeats do not add up.
        eng::Tweens::Complete(&t);
        eng::Tweens::PunchScale(t, {buttonBounceScale, buttonBounceScale}, buttonBounceDuration, 10, 1);
    }
    StaticData* registry = StaticData::Current();
    if (!registry || registry->loanData.size() == 0) {
        eng::Log::Error("The loan table is empty; no loan is taken");
        return;
    }
    // The upper bound has to be exclusive: a pick equal to the size would point past the last
    // entry.
    const int pick = eng::Random::Range(0, static_cast<int>(registry->loanData.size()));
    const std::string kind = (registry->loanData.begin() + pick)->first;
    // No null check is needed, because Loans() returned a list above and does so only when a
    // document exists.
    const double lastGoal = SaveData::Current()->layerOne.lastUnlockedProgressionGoal;
    // Severity is judged by the money received, while the debt is that sum times DEBT_PER_TOP_UP.
    ActivateLoan(kind, GetSeverity(amount, lastGoal), amount * DEBT_PER_TOP_UP);
    DialogueManager::Queue("firstLoan", true, nullptr, false);
}

// Payment comes first: if the wallet refuses, nothing has changed and the loan stays. After that
// the loan is removed, the rest are renumbered, and only then is the document saved.
void LoanPanel::OnPayOff(LoanGroup* group) {
    if (!group || !group->HasLoan()) return;
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!wallet || !wallet->TrySubtract(group->SaveData()->amount)) return;
    DeactivateLoan(group);
    UpdateLoanPanelButton();
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("moneyLost");

    // Close the gap: the remaining loans move up, keeping their numbers, kinds and debts.
    for (const auto& weak : loanGroups)
        if (LoanGroup* row = weak.Get()) row->UpdateData(std::nullopt);
    // Paying off row 1 of three leaves indices 0 and 2, which become 0 and 1. UpdateData does not
    // touch effects, so moving a loan to another row does not count its scratch size reduction
    // twice.
    if (std::vector<LoanGroupSave>* loans = Loans())
        for (size_t k = 0; k < loans->size(); ++k) {
            LoanGroupSave& loan = (*loans)[k];
            loan.index = static_cast<int>(k);
            if (LoanGroup* row = Row(loan.index)) row->UpdateData(loan);
        }
    // Saved after the renumbering, so the stored indices match the list positions and RestoreLoans
    // has nothing to correct.
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    // A pay-off with the last money on an empty table leaves nothing to play with: the bankruptcy
    // test brings the lender's call, as after an upgrade bought with the last money.
    if (Player* player = Player::Current()) player->CheckDefeat();
}

// Shows the icon at full opacity, bounces it and fades it out after a delay. It can be called
// again while an earlier showing is still running.
void LoanPanel::BounceIcon(eng::Image* icon) {
    if (!icon) return;
    icon->gameObject()->SetActive(true);
    // The icon fades with whatever it carries (its caption).
    std::vector<eng::Graphic*> graphics;
    icon->gameObject()->GetComponentsInChildren<eng::Graphic>(graphics, true);
    for (eng::Graphic* g : graphics) {
        // An older fade would keep pulling the alpha down, so it is stopped before the alpha is
        // reset.
        eng::Tweens::Kill(g);
        g->color.a = 1;
    }
    eng::Transform& t = icon->transform();
    eng::Tweens::Complete(&t);
    eng::Tweens::PunchScale(t, {iconBounceScale, iconBounceScale}, iconBounceDuration, 10, 1);
    for (eng::Graphic* g : graphics) eng::UITweens::Fade(g, 0, iconFadeDuration).SetDelay(iconFadeDelay);
}

// ---- queries ----

std::vector<LoanGroupSave>* LoanPanel::Loans() {
    SaveData* save = SaveData::Current();
    return save ? &save->layerOne.loans : nullptr;
}

// Null covers both an index outside the list and a row object that no longer exists, so callers
// need one check.
LoanGroup* LoanPanel::Row(int index) const {
    if (index < 0 || index >= static_cast<int>(loanGroups.size())) return nullptr;
    return loanGroups[static_cast<size_t>(index)].Get();
}

// Adds up f(value) over the held loans of one kind; two loans of 25 and 10 with f = v / 100 give
// 0.35. Without a panel or a document the sum is 0, which the queries below read as no drawback.
template <class F>
float LoanPanel::SumOverKind(const char* kind, F f) {
    LoanPanel* loans = Current();
    const std::vector<LoanGroupSave>* list = Loans();
    float sum = 0;
    if (!loans || !list) return sum;
    for (const LoanGroupSave& loan : *list) {
        if (loan.id != kind) continue;
        LoanGroup* row = loans->Row(loan.index);
        // The row is used only if it holds this very loan. While rows and list are being
        // rearranged they can disagree, and another loan's value must not be counted.
        if (!row || !row->HasLoan() || row->SaveData()->index != loan.index) continue;
        if (const std::optional<float> value = row->GetValue()) sum += f(*value);
    }
    return sum;
}

// Returns the share to take off, not the factor that remains: a value of 25 gives 0.25.
float LoanPanel::GetTicketMultReduction(const Ticket&) {
    return SumOverKind(INCOME_REDUCTION, [](float v) { return v / 100.0f; });
}

// A factor for the price: 1 without such loans, 1.25 for a value of 25.
double LoanPanel::GetTicketPriceMult() {
    return static_cast<double>(1.0f + SumOverKind(TICKET_PRICE_INCREASE, [](float v) { return v / 100.0f; }));
}

float LoanPanel::GetSpeedReductionMult() {
    // The floor keeps the bot moving: values adding up to 95 would leave 0.05, which is raised to
    // 0.1.
    return std::max(0.1f, 1.0f - SumOverKind(SCRATCH_BOT_SLOWED, [](float v) { return v / 100.0f; }));
}

std::string LoanPanel::CheckModifyBoughtTicketID(const std::string& id) {
    // "1 in v": a value of 0 or less means nothing, not a certain swap.
    const float chance = SumOverKind(WRONG_DELIVERY, [](float v) { return v > 0 ? 1.0f / v : 0.0f; });
    // Leaving here also avoids drawing a random number when no such loan is held.
    if (chance == 0) return id;
    // Chances of several loans add up, then are capped: three loans of value 4 give 0.75, which
    // counts as 0.6.
    if (!(eng::Random::Value() < std::min(chance, 0.6f))) return id;
    LoanPanel* loans = Current();
    if (loans) loans->BounceIcon(loans->wrongDeliveryIcon.Get());

    StaticData* registry = StaticData::Current();
    if (!registry) return id;
    // These point at the registry's own keys, so they are used only within this call; the result
    // is returned as a copy.
    std::vector<const std::string*> candidates;
    for (const auto& entry : registry->ticketData)
        if (entry.first != "Loan" && !Ticket::IsFinalChanceTicket(entry.first))
            candidates.push_back(&entry.first);
    if (candidates.empty()) return id;
    int position = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (*candidates[i] == id) position = static_cast<int>(i);
    // The replacement comes from earlier in the table's order: position 5 gives a bound of 4 and a
    // pick from 0 to 3. Positions 0 to 2, and an id that is not a candidate (-1), all end at the
    // first candidate.
    const int bound = std::max(position - 1, 0);
    const int pick = bound > 0 ? eng::Random::Range(0, bound) : 0;
    return *candidates[static_cast<size_t>(pick)];
}

// ---- helpers ----

void LoanPanel::RefreshRowsCanAfford() {
    // Empty rows return at once from UpdateCanAfford, so they need no filter here.
    for (const auto& weak : loanGroups)
        if (LoanGroup* row = weak.Get()) row->UpdateCanAfford();
}

// Goes through the player's own links first and falls back to an engine-wide search if one is
// missing. The result can be null, which ApplyEffect allows for.
PlayerScratchTool* LoanPanel::ScratchTool() {
    if (Player* player = Player::Current())
        if (PlayerScratching* scratching = player->scratching.Get())
            if (PlayerScratchTool* tool = scratching->scratchTool.Get()) return tool;
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? engine->FindFirst<PlayerScratchTool>() : nullptr;
}
