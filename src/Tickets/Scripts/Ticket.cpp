/*
 * Runs one scratch card from drawing its symbols to asking for the payout. SetUp must come first:
 * it collects the slots and subscribes to their events, and the position it stores is the base for
 * later scaling. UpdateData then stores the ticket type and fills the slots, either from a list
 * set by progression or by a weighted draw. From there the slots drive the card: a reveal starts
 * the highlight routine, may settle a Final Chance card, and prices the symbols showing. That
 * price multiplies symbol sets by ticket, level, loan and machine factors, and the same path
 * refreshes the multiplier label.
 */
#include "Tickets/Scripts/Ticket.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Ending/EndingManager.h"
#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/DebugTools.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TicketInfoPanel.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/WorldCanvasRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

// Clearing the old subscriptions before the slots are collected again keeps a second call from
// handling a single reveal twice. With no symbolsParent the search starts at the card's own
// object.
void Ticket::SetUp() {
    slotSubscriptions.Clear();
    symbolSlots.clear();
    eng::GameObject* parent = symbolsParent ? symbolsParent.Get() : gameObject();
    if (!parent) return;
    std::vector<SymbolSlot*> found;
    parent->GetComponentsInChildren<SymbolSlot>(found, false);
    for (SymbolSlot* slot : found) {
        symbolSlots.emplace_back(slot);
        slotSubscriptions += slot->OnScratched.Subscribe([this](SymbolSlot* s) { OnSlotScratched(s); });
        slotSubscriptions += slot->OnScratchPercentageChanged.Subscribe(
            [this](SymbolSlot* s) { OnScratchPercentageChanged(s); });
    }
    ShowCashOutButton(false);
    // Beside its info panel the card stands a little to the left.
    TicketInfoPanel* panel = infoPanel.Get();
    const bool panelShown = panel && panel->gameObject() && panel->gameObject()->activeSelf();
    transform().SetPosition(panelShown ? eng::Vec3{-0.53f, 0, 0} : eng::Vec3{0, 0, 0});
    // Taken after the card is placed. ScaleToFitCamera computes from this stored spot and not from
    // the current position, so repeated fitting does not drift.
    initialPosition = transform().position();
}

// The order matters: Generate reads data, and the info panel is refreshed after the draw so that
// it meets the new symbols. A null type is accepted and empties the texts.
void Ticket::UpdateData(const TicketData* _data) {
    data = _data;
    labelText = data ? data->description : std::string();
    bgSpriteName = data ? data->SharedID() : std::string();
    Generate();
    if (TicketInfoPanel* panel = infoPanel.Get()) panel->UpdateData(this);
    multLabelEnabled = !multLabelHidden && !DebugTools::HideTicketMultLabel();
}

// Keeps the win chance text current on cards that have the panel. At a chance of 0 or below the
// panel is hidden and the old text is left as it was.
void Ticket::Update() {
    if (!hasFinalChanceWinChancePanel) return;
    const float chance = EndingManager::GetFinalChanceWinChance();
    finalChanceWinChancePanelVisible = chance > 0;
    if (!finalChanceWinChancePanelVisible || chance == shownWinChance) return;
    shownWinChance = chance;  // the text is made again only when the chance moves
    char buf[32];
    // The chance is shown divided by ten, so 125 becomes 12.5. to_chars writes no terminating
    // zero, which is why the string is built up to res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, chance / 10.0f);
    std::string text = LocalizationManager::GetString(finalChanceWinChanceString);
    const auto at = text.find("{x}");
    if (at != std::string::npos) text.replace(at, 3, std::string(buf, res.ptr));
    finalChanceWinChanceText = std::move(text);
}

// Maps ids that share a look to one template name; an id that fits no case is its own template.
// The exact super win id is tested before the prefix tests, so it wins over them. An id such as
// "Final Chance 2" gives "Final Chance", while the plain win id keeps its own name.
std::string Ticket::TemplateNameFor(const std::string& id) {
    if (id == SUPER_FINAL_CHANCE_WIN_ID) return "Super Final Chance";
    if (IsSuperJackpotTicket(id)) return "Super Jackpot Chance";
    if (id.rfind("Final Chance", 0) == 0 && id != FINAL_CHANCE_WIN_ID) return "Final Chance";
    return id;
}

// Ignores case and matches anywhere in the id, unlike the prefix test in TemplateNameFor. The cast
// to unsigned char is needed because tolower is undefined for negative char values.
bool Ticket::IsFinalChanceTicket(const std::string& id) {
    std::string lower = id;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("final chance") != std::string::npos;
}

// Searching backwards from position 0 can match at the very start and nowhere else, so this is a
// prefix test.
bool Ticket::IsSuperJackpotTicket(const std::string& id) {
    return id.rfind(SUPER_PREFIX, 0) == 0;
}

// Leaves out slots whose objects are gone, so callers need no null check on the entries. The order
// found by SetUp is kept, and GenerateCustom relies on it to pair symbols with slots by index.
std::vector<SymbolSlot*> Ticket::Symbols() const {
    std::vector<SymbolSlot*> out;
    out.reserve(symbolSlots.size());
    for (const auto& s : symbolSlots)
        if (SymbolSlot* slot = s.Get()) out.push_back(slot);
    return out;
}

// Picks the column of the symbols' chance tables that fits the current luck. The first symbol's
// table width stands for the whole ticket, so the symbols of one type need equally wide tables.
int Ticket::GetLuckIndex() const {
    if (!data || data->symbols.empty() || !data->symbols.front()) {
        eng::Log::Error("Ticket has no symbols to take a luck column from");
        return 3;  // the middle of the tables' seven columns
    }
    const int columns = static_cast<int>(data->symbols.front()->chances.size());
    // An even table has no middle column for the base luck to sit on. The error path still returns
    // an index: 6 columns give 3, and an empty table gives 0.
    if (columns <= 0 || columns % 2 == 0) {
        eng::Log::Error("Symbol " + data->symbols.front()->id + " has " + std::to_string(columns) +
                        " chance columns; an odd number is needed");
        return columns / 2;
    }
    return Helper::GetMappedIndex(columns, PlayerScratching::CurrentScratchLuck(), data->baseLuck);
}

// Progression is asked first, and a list from it replaces the random draw altogether, including
// the super jackpot roll below.
void Ticket::Generate() {
    std::vector<const SymbolData*> custom;
    if (ProgressionManager::CheckGenerateCustomTicket(*this, custom)) {
        GenerateCustom(custom);
        return;
    }
    if (!data) {
        eng::Log::Error("Tried to generate ticket when data is null");
        return;
    }
    GenerateSymbols(PerkManager::GetSymbolChances(*this));

    SymbolChance sc;
    if (PerkManager::TryGetSuperJackpotChanceChance(data->id, 1, sc) && sc.data) {
        const float r = eng::Random::Value();
        // The chance counts in thousandths: a chance of 5 passes for rolls below 0.005.
        if (r < sc.chance / 1000.0f) {
            std::vector<SymbolSlot*> slots = Symbols();
            // Overwrites a slot that is already filled, so neither the slot type nor maxCount is
            // applied to this extra symbol.
            if (!slots.empty()) Helper::PickRandom(slots)->UpdateData(sc.data, this);
        }
    }
}

// Draws one symbol per slot by weight. The list is taken by value because capped symbols are
// erased from it during the draw, and the caller's list must stay whole.
void Ticket::GenerateSymbols(std::vector<SymbolChance> symbolChanceDict) {
    SymbolCounts counts;
    std::vector<const SymbolChance*> candidates;
    std::vector<float> weights;
    for (SymbolSlot* slot : Symbols()) {
        // Rebuilt for each slot: the pointers lead into symbolChanceDict, and the erase below
        // moves its elements.
        candidates.clear();
        const SymbolSlotType type = slot->SlotType();
        for (const SymbolChance& c : symbolChanceDict) {
            const bool isMult = c.data->type == SymbolType::Mult;
            if (type == SymbolSlotType::OnlyMult && !isMult) continue;
            if (type == SymbolSlotType::NotMult && isMult) continue;
            candidates.push_back(&c);
        }
        const SymbolData* chosen = nullptr;
        if (candidates.empty()) {
            // Content error (a mult-only slot on a type without mult symbols, or all of them capped):
            // the card still gets a symbol.
            eng::Log::Error("No symbol fits slot type " + std::to_string(static_cast<int>(type)) +
                            " on ticket " + (data ? data->id : std::string()) + "; drawing from all symbols");
            for (const SymbolChance& c : symbolChanceDict) candidates.push_back(&c);
        }
        if (!candidates.empty()) {
            weights.clear();
            for (const SymbolChance* c : candidates) weights.push_back(c->chance);
            const int k = Helper::GetRandomWeightedIndex(weights);
            // The clamp keeps the index inside the candidates whatever the weighted pick returns.
            // The symbol pointer is copied out of the entry, so it stays valid when that entry is
            // erased below.
            chosen =
                candidates[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(candidates.size()) - 1))]
                    ->data;
        } else if (data && !data->symbols.empty() && data->symbols.front()) {
            // Reached when the list has run empty, for instance with every symbol capped. The
            // type's first symbol then fills the slot even past its own maxCount.
            chosen = data->symbols.front();
        } else {
            continue;  // nothing to draw at all: the slot keeps what it had
        }

        auto it =
            std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == chosen; });
        if (it == counts.end()) {
            counts.emplace_back(chosen, 0);
            it = counts.end() - 1;
        }
        it->second += 1;
        // A maxCount of 0 means no cap. With a maxCount of 2 the second copy drawn removes the
        // symbol, and the remaining weights share the later slots.
        if (chosen->maxCount != 0 && it->second >= chosen->maxCount) {
            symbolChanceDict.erase(std::remove_if(symbolChanceDict.begin(), symbolChanceDict.end(),
                                                  [&](const SymbolChance& c) { return c.data == chosen; }),
                                   symbolChanceDict.end());
        }
        slot->UpdateData(chosen, this);
    }
}

// Puts a given list on the card, one symbol per slot in slot order. A list of the wrong length is
// refused as a whole, before a slot is touched.
void Ticket::GenerateCustom(const std::vector<const SymbolData*>& symbols) {
    const std::vector<SymbolSlot*> slots = Symbols();
    if (symbols.size() != slots.size()) {
        eng::Log::Error("Tried to generate custom ticket with incorrect amount of symbols!");
        return;
    }
    // Symbols with equal ids count as the same even when they are different objects; two null
    // entries match as well.
    auto same = [](const SymbolData* a, const SymbolData* b) { return a == b || (a && b && a->id == b->id); };
    bool allSame = true;
    for (size_t i = 0; i < slots.size(); ++i)
        if (!same(slots[i]->Data(), symbols[i]) || slots[i]->GetTicket() != this) allSame = false;
    // Fetching a card whose symbols are already in place must not cover it again or reveal it twice.
    if (allSame) return;
    for (size_t i = 0; i < slots.size(); ++i) {
        // A slot that already holds its symbol for this card keeps its scratch state; the others
        // are covered again before they get the new symbol.
        if (same(slots[i]->Data(), symbols[i]) && slots[i]->GetTicket() == this) continue;
        slots[i]->ResetSurface();
        slots[i]->UpdateData(symbols[i], this);
    }
}

// Counts copies per symbol, in order of first appearance. Slots without a symbol are skipped, and
// unrevealed ones count only when the caller asks for them.
Ticket::SymbolCounts Ticket::GetSymbolCountDict(bool _includeNonRevealed) const {
    SymbolCounts counts;
    for (const SymbolSlot* slot : Symbols()) {
        if (!slot->Data() || !(_includeNonRevealed || slot->IsScratched())) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& e) { return e.first == slot->Data(); });
        if (it == counts.end())
            counts.emplace_back(slot->Data(), 1);
        else
            it->second += 1;
    }
    return counts;
}

// Prices the card as (sum of set values) x (product of mult symbols) x GetMult. With 7 copies of a
// symbol worth 10 that needs 3, there are 2 sets worth 20; one completed mult set worth 2 makes
// that 40 before GetMult. Mult symbols alone pay nothing, because the sum stays 0.
double Ticket::GetValue(bool* hasJackpot, bool _includeNonRevealed, bool _updateMultLabel) {
    bool jackpot = false;
    const SymbolCounts counts = GetSymbolCountDict(_includeNonRevealed);
    const std::vector<SymbolSlot*> slots = Symbols();
    double sum = 0, product = 1;
    for (const auto& [s, c] : counts) {
        double v = s->value;
        // The slot's own value takes precedence over the symbol's base value. The first slot with
        // the same id speaks for all copies.
        for (const SymbolSlot* slot : slots) {
            if (slot->Data() && slot->Data()->id == s->id) {
                v = slot->GetValue();
                break;
            }
        }
        // Integer division drops incomplete sets. A countNeeded of 0 yields no sets instead of
        // dividing by zero.
        const int sets = s->countNeeded != 0 ? c / s->countNeeded : 0;
        // The floor of 1 keeps an incomplete mult set, whose product is 0, from wiping out the
        // rest of the card.
        if (s->type == SymbolType::Mult)
            product *= std::max(1.0, v * sets);
        else
            sum += v * sets;
        if (c >= s->countNeeded && s->type == SymbolType::Jackpot) jackpot = true;
    }
    if (hasJackpot) *hasJackpot = jackpot;
    return product * sum * static_cast<double>(GetMult(_updateMultLabel));
}

// The same jackpot test as in GetValue, but without pricing the card, so the multiplier label and
// lastTicketMult stay untouched.
bool Ticket::HasJackpot(bool _includeNonRevealed) const {
    for (const auto& [s, c] : GetSymbolCountDict(_includeNonRevealed))
        if (s->type == SymbolType::Jackpot && c >= s->countNeeded) return true;
    return false;
}

bool Ticket::HasSuperJackpot() const {
    for (const SymbolSlot* slot : Symbols())
        if (slot->Data() && slot->Data()->IsSuperJackpotChanceSymbol()) return true;
    return false;
}

float Ticket::LevelMult() const {
    if (!data) return 1;
    const TicketData* levelData = data;
    std::string levelID = data->id;
    if (IsSuperJackpotTicket(data->id)) {
        // A super card grows with its base ticket.
        levelID = data->id.substr(std::char_traits<char>::length(SUPER_PREFIX));
        StaticData* registry = StaticData::Current();
        // If the base ticket is not registered, the card falls back to its own id and its own
        // increase per level.
        const TicketData* base = registry ? registry->GetTicketData(levelID) : nullptr;
        if (base)
            levelData = base;
        else
            levelID = data->id;
    }
    SaveData* save = SaveData::Current();
    const TicketProgressionData* progress = save ? save->GetTicketProgressionData(levelID) : nullptr;
    // With no save, or no progress entry for the ticket, the level counts as 0.
    const int level = progress ? progress->level : 0;
    return Helper::GetPredictedValueFloat(1, levelData->valueMultIncrease, level);
}

// Multiplies the level, perk, machine and loan shark factors. For example, level 2, perk 1.5 less
// a loan reduction of 0.2, machine 1 and three loans with the shark perk give 2 x 1.3 x 1 x 3 =
// 7.8. The perk and machine factors appear on the label; the level and shark factors do not.
float Ticket::GetMult(bool updateMultLabel) {
    const float levelMult = LevelMult();
    float ticketMult = PerkManager::GetTicketMult(*this);
    const float reduction = LoanPanel::GetTicketMultReduction(*this);
    const float machineMult = TheMachine::CurrentIncomeMult();
    float shark = 1;
    if (PerkManager::TryGetActivePerk(PerkType::LoanShark)) {
        SaveData* save = SaveData::Current();
        const size_t loans = save ? save->layerOne.loans.size() : 0;
        // A single loan would multiply by 1, so the factor starts to matter at two.
        if (loans >= 2) shark = static_cast<float>(loans);
    }
    // Loans take from the bonus, never more than all of it: a loan must not turn a win into a loss.
    ticketMult = std::max(0.0f, ticketMult - reduction);
    // Must run before lastTicketMult is overwritten, since UpdateMultLabel compares against the
    // previous value to detect a change.
    if (updateMultLabel) UpdateMultLabel(ticketMult, machineMult);
    lastTicketMult = ticketMult;
    return levelMult * ticketMult * machineMult * shark;
}

// Factors of exactly 1 are left out, so a card without bonuses gets an empty text. A ticket factor
// of 1.25 with a machine factor of 2 gives "+25% x2"; 0.8 gives "-20%", where the minus comes from
// the number itself.
std::string Ticket::MultLabelText(float ticketMult, float machineMult) {
    std::string text;
    if (ticketMult != 1.0f) {
        const float percent = std::nearbyint((ticketMult - 1.0f) * 100.0f);  // halves to even
        if (ticketMult >= 1.0f) text = "+";
        text += std::to_string(static_cast<long long>(percent));
        text += '%';
    }
    if (machineMult != 1.0f) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, machineMult);  // shortest exact digits
        text += " x";
        text.append(buf, res.ptr);
    }
    return text;
}

void Ticket::UpdateMultLabel(float ticketMult, float machineMult) {
    multLabelEnabled = ticketMult != 1.0f || machineMult != 1.0f;
    multLabelText = MultLabelText(ticketMult, machineMult);
    // Counts changes of the ticket factor alone; a new machine factor alters the text without
    // raising the count.
    if (ticketMult != lastTicketMult) ++multLabelPunchCount;
}

void Ticket::Scratch() {
    // Every slot, revealed before or not: each reveal runs the reveal handling again.
    for (SymbolSlot* slot : Symbols()) slot->Reveal();
    if (!IsFinalChance()) ShowCashOutButton(true);
}

// The custom text lasts until the next reveal, because OnSlotScratched writes the payout into the
// same field.
void Ticket::ShowCustomCashOutButton(const std::string& text) {
    cashOutButtonText = text;
    ShowCashOutButton(true);
}

// The canvas goes one step above the sprite group so that its contents draw over the card. Its
// renderer holds an order of its own and has to be set along with it.
void Ticket::SetSortingOrder(int order) {
    if (eng::SortingGroup* g = sortingGroup.Get()) g->sortingOrder = order;
    if (eng::Canvas* c = canvas.Get()) {
        c->sortingOrder = order + 1;
        if (auto* r = c->gameObject()->GetComponent<eng::WorldCanvasRenderer>()) r->sortingOrder = order + 1;
    }
}

// Plays one round without scratching: prices the card with unrevealed symbols included, books the
// win and the ticket price, then draws anew. The returned value is the win before the price is
// taken off.
double Ticket::Simulate() {
    const double value = GetValue(nullptr, true, true);
    if (PlayerWallet* wallet = PlayerWallet::Current()) {
        wallet->AddMoney(value, data ? data->id : std::string());
        if (data) wallet->ForceSubtract(data->price);
    }
    Generate();
    return value;
}

// The choice is remembered in multLabelHidden so that a later UpdateData does not switch the label
// back on.
void Ticket::HideTicketMultLabel(bool hideTicketMultLabel) {
    multLabelHidden = hideTicketMultLabel;
    multLabelEnabled = !hideTicketMultLabel;
}

// Ignored while the button is hidden. The card itself pays nothing here; it hands itself to the
// subscribers.
void Ticket::RequestCashOut() {
    if (!cashOutButtonVisible) return;
    OnCashOutRequested.Invoke(this);
}

// Runs for every reveal, including a repeated one from Scratch. AllScratched is set in step 2
// because step 4 reads it to decide on the button.
void Ticket::OnSlotScratched(SymbolSlot* slot) {
    const std::vector<SymbolSlot*> slots = Symbols();
    // 1. Highlights: a set symbol flashes every copy once its revealed count completes the set.
    if (const SymbolData* sd = slot->Data()) {
        std::vector<eng::Weak<SymbolSlot>> targets;
        // With a countNeeded of 3, the third reveal flashes three slots and a fourth flashes all
        // four again. A symbol that needs one copy or none flashes just the slot that was
        // revealed.
        if (sd->countNeeded > 1) {
            int revealedCopies = 0;
            for (const auto& [s, c] : GetSymbolCountDict(false))
                if (s == sd) revealedCopies = c;
            if (revealedCopies >= sd->countNeeded)
                for (SymbolSlot* s : slots)
                    if (s->Data() == sd) targets.emplace_back(s);
        } else {
            targets.emplace_back(slot);
        }
        // The routine gets weak references because it runs on across waits, during which the card
        // or its slots may be destroyed.
        if (!targets.empty()) StartRoutine(HighlightSlots(eng::Weak<Ticket>(this), std::move(targets)));
    }

    // 2. A full reveal; a Final Chance card decides the run here, on every full reveal.
    bool all = true;
    for (const SymbolSlot* s : slots) all = all && s->IsScratched();
    if (all) {
        AllScratched = true;
        if (IsFinalChance() && data->id != SUPER_FINAL_CHANCE_WIN_ID) {
            // Any Final Chance id reaching this point other than the plain win id is a loss.
            const bool died = data->id != FINAL_CHANCE_WIN_ID;
            if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnFinalChanceScratched.Invoke(died);
            // The soul is asked for only on a losing card, and if one is consumed the run does not
            // end. The event above has then already reported the loss.
            if (died && !TheMachine::TryConsumeSoulFor(this)) {
                if (PrestigeManager* prestige = PrestigeManager::Current())
                    prestige->Death(true, true, false, nullptr, false);
                else
                    eng::Log::Error("A lost Final Chance card found no prestige manager to end the run");
            }
        }
    }

    // 3. The value of what shows.
    const double value = Helper::Round(GetValue(nullptr, false, true));
    cashOutButtonText = "$<space=2>" + BigNumFormatter::ToFormattedString(value, false, 1);

    // 4. Nothing to pay yet keeps the button away until the card is done.
    ShowCashOutButton((value != 0 || AllScratched) && !IsFinalChance());

    // 5.
    if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnSymbolSlotRevealed.Invoke(slot, this);
}

// Flashes the given slots one after another with a sound and a pause for each. The targets share
// one symbol, so the first one decides colour and sound for the whole group. The parameters are
// taken by value because the coroutine outlives the call that started it.
eng::Routine Ticket::HighlightSlots(eng::Weak<Ticket> self, std::vector<eng::Weak<SymbolSlot>> slots) {
    Ticket* ticket = self.Get();
    SymbolSlot* first = slots.empty() ? nullptr : slots.front().Get();
    if (!ticket || !first || !first->Data()) co_return;
    const SymbolType t = first->Data()->type;
    const bool dayJob = ticket->data && ticket->data->id == "Day Job";
    eng::Color colour = ticket->symbolMatchColor;
    switch (t) {
        case SymbolType::Dud:
            co_return;
        case SymbolType::Jackpot:
            colour = ticket->symbolJackpotMatchColor;
            // Later flashes of the same jackpot come through here again; OnJackpot ignores them
            // once the card is marked.
            ticket->OnJackpot(true);
            break;
        case SymbolType::SuperJackpot:
            colour = ticket->symbolJackpotMatchColor;
            break;
        case SymbolType::Bad:
            colour = ticket->symbolBadMatchColor;
            if (dayJob) {
                ticket->bgSpriteName = "Day Job Broken";
                if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("plateBreaking", 1.0f);
            }
            ProgressionManager::OnBadSymbolScratched();
            break;
        default:
            break;
    }
    // A washed plate is the day job's everyday result: no flash, no fanfare.
    if (dayJob && t == SymbolType::Small) co_return;
    for (const auto& weakSlot : slots) {
        // Looked up again on every pass, since the wait at the end of the previous one may have
        // outlived the card. A slot that is gone is skipped without a pause.
        ticket = self.Get();
        SymbolSlot* slot = weakSlot.Get();
        if (!ticket) co_return;
        if (!slot) continue;
        slot->Highlight(colour);
        AudioManager* audio = AudioManager::Current();
        float delay = ticket->symbolHighlightDelay;
        if (t == SymbolType::Bad) {
            if (audio) audio->PlayLoseSound();
            ++ticket->loseSoundsPlayed;
            delay = ticket->badSymbolHighlightDelay;
        } else {
            if (audio) audio->PlayRewardSound(t == SymbolType::Jackpot || t == SymbolType::SuperJackpot);
            ++ticket->rewardSoundsPlayed;
        }
        co_await eng::WaitForSeconds(delay);
    }
}

// Takes effect once per card. The ticket id goes into the save's list before the event and the
// shop icon update, so code that reads the list there finds it. The popup is for the first jackpot
// of an id in that list; without a save, first stays false and no popup appears.
void Ticket::OnJackpot(bool showPopup) {
    if (IsJackpot) return;
    IsJackpot = true;
    bool first = false;
    if (SaveData* save = SaveData::Current(); save && data) {
        auto& gotten = save->layerOne.jackpotsGotten;
        first = std::find(gotten.begin(), gotten.end(), data->id) == gotten.end();
        if (first) gotten.push_back(data->id);
    }
    if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnJackpot.Invoke(this);
    jackpotPopupWanted = showPopup && first && data && data->id != FINAL_CHANCE_WIN_ID;
    if (jackpotPopupWanted)
        if (Player* player = Player::Current()) player->ShowJackpotPopup(this);
    if (TicketShop* shop = TicketShop::Current(); shop && data)
        if (ShopPanel* row = shop->GetPanel(data->id)) row->UpdateJackpotIcon();
    if (PrestigeManager* prestige = PrestigeManager::Current()) prestige->UpdatePrestigeButtonLabel();
}

namespace {
// Gives null both when the object is gone and when it has no RectTransform, so callers need a
// single check.
eng::RectTransform* RectOf(const eng::Weak<eng::GameObject>& obj) {
    eng::GameObject* o = obj.Get();
    return o ? o->GetComponent<eng::RectTransform>() : nullptr;
}
}  // namespace

eng::Rect Ticket::GetWorldBounds() {
    // The first measure is kept for good, with a width of 0 meaning not measured yet.
    // ScaleToFitCamera needs the size at scale 1; measuring a card already scaled would compound
    // the scale.
    if (initialBounds.w != 0) return initialBounds;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto grow = [&](eng::Vec2 p) {
        // The first point sets all four edges, otherwise the rectangle would always stretch to
        // include the world origin.
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    eng::Vec2 c[4];
    if (eng::SpriteRenderer* art = bg.Get()) {
        const eng::Rect b = art->Bounds();
        grow({b.x, b.y});
        grow({b.x + b.w, b.y + b.h});
    }
    if (eng::RectTransform* r = RectOf(infoPanelObject); r && r->gameObject()->activeInHierarchy()) {
        r->GetWorldCorners(c);
        for (const auto& p : c) grow(p);
    }
    // Counted whether or not the button is showing, unlike the info panel, so the card does not
    // have to be refitted when it appears.
    if (eng::RectTransform* r = RectOf(cashOutButtonObject)) {
        r->GetWorldCorners(c);
        for (const auto& p : c) grow(p);
    }
    // Nothing is stored when no part could be measured, so the next call tries again.
    if (!any) return {};
    initialBounds = {x0, y0, x1 - x0, y1 - y0};
    return initialBounds;
}

// Follows the art at its present scale, unlike the stored measure in GetWorldBounds. Without a
// sprite the last rectangle stays.
void Ticket::UpdateBoundsRect() {
    if (eng::SpriteRenderer* art = bg.Get(); art && art->sprite) boundsRect = art->Bounds();
}

void Ticket::ScaleToFitCamera(float orthographicSize) {
    eng::Camera* cam = eng::Camera::Main();
    ScaleToFitCamera(orthographicSize, cam ? cam->Aspect() : 16.0f / 9.0f);
}

// Scales the card until it fills the given share of the view in its tighter direction. With
// orthographicSize 5 and aspect 1.6 the view is 16 by 10; a 4 by 5 card at fill 0.75 could grow 3
// times across but 1.5 times upwards, so it gets 1.5.
void Ticket::ScaleToFitCamera(float orthographicSize, float aspect, float leftShare) {
    float fill = 0.75f;
    eng::Vec2 offset{0, 0};
    if (data && data->id == "Day Job") {
        if (eng::RectTransform* r = RectOf(infoPanelObject)) {
            r->anchoredPosition.x = r->sizeDelta.x * 2.2f;
            // A root world canvas is placed and sized by its transform, in canvas units of 0.01
            // world units: the bigger panel is 1.5 times that unit, not 1.5 world units per unit.
            if (!r->transform().parent() ||
                !r->transform().parent()->gameObject()->GetComponent<eng::RectTransform>()) {
                // Computed from the panel's width and assigned, not added, so a repeated call
                // lands on the same spot. A width of 200 canvas units puts it at 4.4 world units.
                r->transform().localPosition.x = r->sizeDelta.x * 2.2f * 0.01f;
                r->transform().localScale = {1.5f * 0.01f, 1.5f * 0.01f};
            } else {
                r->transform().localScale = {1.5f, 1.5f};
            }
        }
        offset = {-0.4f, 0.1f};
        fill = 0.88f;
    }
    const eng::Rect b = GetWorldBounds();
    const float viewH = 2 * orthographicSize, viewW = viewH * aspect;
    // The first ticket's info panel stands beside it. Where the two would leave the free part of the
    // view at the card's own size (on a screen taller than wide, or on one not much wider, where the
    // shop takes the left), the pair is fitted across that part and centred in it instead of the card
    // alone. The view's middle is x = 0; x of the card's own units ends up at (initial + offset + x)
    // times the scale.
    const float viewLeft = -viewW / 2 + std::clamp(leftShare, 0.0f, 0.5f) * viewW, viewRight = viewW / 2;
    bool fitPair = false;
    float pairW = 0, pairMiddle = 0;
    const eng::Camera* cam = eng::Camera::Main();
    if (data && data->id == "Day Job" && b.w > 0 && b.h > 0) {
        eng::RectTransform* r = RectOf(infoPanelObject);
        // The bounds are the card's first measure (scale 1 at its initial spot); the panel is worked
        // out the same way, in the card's own units, from where it was put above.
        if (r && (!r->transform().parent() ||
                  !r->transform().parent()->gameObject()->GetComponent<eng::RectTransform>())) {
            // Uses the same factor as the panel's scale above; the two must change together. A
            // width of 200 gives 3 world units, and with pivot 0.5 at x 4.4 the panel reaches from
            // 2.9 to 5.9.
            const float width = r->sizeDelta.x * 1.5f * 0.01f;
            const float panelLeft = r->transform().localPosition.x - r->pivot.x * width;
            // The measured bounds include the card's initial position; taking it off puts card and
            // panel in the same units, relative to the card's origin.
            const float x0 = std::min(b.x - initialPosition.x, panelLeft);
            const float x1 = std::max(b.x + b.w - initialPosition.x, panelLeft + width);
            // The scale the card would get on its own, used to test whether the panel would then
            // stick out of the free part of the view.
            const float cardScale = std::min(fill * viewW / b.w, fill * viewH / b.h);
            const bool pairLeavesView = (initialPosition.x + offset.x + x1) * cardScale > viewRight ||
                                        (initialPosition.x + offset.x + x0) * cardScale < viewLeft;
            fitPair = (cam && cam->Aspect() < 1) || pairLeavesView;
            pairW = x1 - x0;
            pairMiddle = (x0 + x1) / 2;
        }
    }
    float scale = 1;
    if (fitPair && pairW > 0) {
        scale = std::min(fill * (viewRight - viewLeft) / pairW, fill * viewH / b.h);
        // Solves (initial + offset + pairMiddle) x scale = middle of the free part for the offset.
        // With a free part from -4 to 8, scale 2, pairMiddle 0.5 and initial 0, the offset is 0.5,
        // and (0 + 0.5 + 0.5) x 2 gives the middle, 2.
        offset.x = (viewLeft + viewRight) / 2 / scale - pairMiddle - initialPosition.x;
    } else if (b.w > 0 && b.h > 0) {
        scale = std::min(fill * viewW / b.w, fill * viewH / b.h);
    }
    eng::Log::Info("Target ortho: " + std::to_string(orthographicSize) + " scale " + std::to_string(scale));
    transform().localScale = {scale, scale};
    // The position is scaled along with the size, so the offsets above are in the card's own units
    // and not in world units.
    transform().localPosition = {(initialPosition.x + offset.x) * scale,
                                 (initialPosition.y + offset.y) * scale, initialPosition.z * scale};
    UpdateBoundsRect();
}

void Ticket::OnScratchPercentageChanged(SymbolSlot* slot) {
    // Called for its effect on the label and lastTicketMult; the returned factor is not needed.
    // With this perk the label is thus refreshed during scratching, not just on a reveal.
    if (PerkManager::TryGetActivePerk(PerkType::IgnoranceIsBliss)) GetMult(true);
    if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnScratchedSlot.Invoke(slot);
}
