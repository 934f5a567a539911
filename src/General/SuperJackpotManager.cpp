/*
 * Runs a super jackpot from its trigger to the restored table. A revealed chance symbol leads
 * through OnSymbolSlotRevealed to TriggerSuperJackpot, which swaps the open card for a spawned
 * super ticket; a super ticket opened directly enters through TriggerSuperJackpotFromSuperTicket.
 * Both paths set isActive and start the drums, and drumRolling then lets exactly one reveal reach
 * OnDecided. OnTicketCashedOut undoes the staging, called by the card's cash-out or, for the super
 * final chance, by OnDecided itself. Fades and zooms kill the older tween on their target first,
 * so a restore and a new staging may overlap.
 */
#include "General/SuperJackpotManager.h"

#include <algorithm>

#include "Achievements/AchievementManager.h"
#include "Ending/EndingManager.h"
#include "Ending/SuperFinalChance.h"
#include "General/AudioManager.h"
#include "General/CameraZoomToFit.h"
#include "General/GlobalEvents.h"
#include "General/HapticsManager.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Music/MusicManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITweens.h"

namespace {
constexpr float MUSIC_FADE_DURATION = 1.0f;
constexpr float DRUM_ROLL_FADE_IN = 0.5f;

// Accepts null, so callers can pass the result of a weak reference directly.
void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Where the camera is headed: the fit's own target, else where it is.
float CameraX() {
    // The target is preferred because the camera may still be moving: a card or backdrop placed at
    // its present x would end up off centre once it arrives.
    if (CameraZoomToFit* fit = CameraZoomToFit::Current()) return fit->targetPosition.x;
    eng::Camera* cam = eng::Camera::Main();
    return cam ? cam->transform().position().x : 0.0f;
}
}  // namespace

// The null test on the ticket matters: an empty stagedTicket would otherwise compare equal to a
// null argument and report a match.
bool SuperJackpotManager::IsStagedSuperTicket(const Ticket* ticket) {
    SuperJackpotManager* m = Current();
    return m && ticket && m->stagedTicket.Get() == ticket;
}

// ---- first frame ----

void SuperJackpotManager::Awake() {
    // Here rather than in Start: a trigger in the frame the scene loads must not be undone later.
    if (eng::SpriteRenderer* bg = superJackpotBG.Get()) {
        // Must be read before the first FadeInBackdrop, which overwrites the colour with zero
        // alpha.
        startAlpha = bg->color.a;
        bg->gameObject()->SetActive(false);
    }
    if (eng::AudioSource* drum = drumRollAudioSource.Get()) {
        drum->loop = true;
        drum->Stop();
    }
    drumRolling = false;
}

void SuperJackpotManager::Start() {
    // The event hub has to exist by now. Without it no subscription is made, and reveals do not
    // reach the manager this way.
    if (GlobalEvents* events = GlobalEvents::Current())
        subscriptions += events->OnSymbolSlotRevealed.Subscribe(
            [this](SymbolSlot* slot, Ticket* ticket) { OnSymbolSlotRevealed(slot, ticket); });
}

// ---- reveals ----

void SuperJackpotManager::OnSymbolSlotRevealed(SymbolSlot* slot, Ticket* ticket) {
    const SymbolData* symbol = slot ? slot->Data() : nullptr;
    if (!symbol || !ticket || !ticket->Data()) return;
    // 1. One trigger per ticket, however many chance symbols it shows. Only the player's open card
    // stages (the staging replaces the open card), and never over a super jackpot already running.
    if (symbol->IsSuperJackpotChanceSymbol() && !ticket->TriggeredSuperJackpot) {
        Player* player = Player::Current();
        PlayerScratching* scratching = player ? player->Scratching() : nullptr;
        // Returning before the mark below leaves the card its trigger: a chance symbol refused
        // here does not use it up.
        if (isActive || !scratching || scratching->CurrentTicket.Get() != ticket) return;
        // Marked before the staging starts, so a second chance symbol on the same card finds the
        // flag set and falls through to the checks below.
        ticket->TriggeredSuperJackpot = true;
        TriggerSuperJackpot(ticket->Data()->id);
        return;
    }
    // 2. The first deciding reveal on the super ticket in play; a winning symbol waits for the rest.
    Ticket* super = superTicket.Get();
    // drumRolling is what makes the decision happen once: OnDecided clears it first, so further
    // reveals on the same card stop here.
    if (!symbol->IsSuperJackpotSymbol() || !super || ticket != super || !drumRolling) return;
    // With three windows, two super jackpots revealed first both return here and the drums roll
    // on. A different deciding symbol in the third then ends it as a loss at once. For a win,
    // AllScratched must already be true when the last window's reveal arrives.
    if (symbol->type == SymbolType::SuperJackpot && !super->AllScratched) return;
    OnDecided(super);
}

void SuperJackpotManager::OnDecided(Ticket* ticket) {
    // 3.
    StopDrumRoll();
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("drumRollHit", 1);
    if (HapticsManager* haptics = HapticsManager::Current()) haptics->PlayHaptic("jackpot");

    bool win = true;
    // One window without data, or with another symbol type, is enough to lose: jackpot, jackpot,
    // blank gives true, true, false. Windows not yet scratched count too, since their data is read
    // and not their revealed state.
    for (SymbolSlot* s : ticket->Symbols()) win = win && s->Data() && s->Data()->type == SymbolType::SuperJackpot;
    // Compares the ordinary ticket's id, without the super prefix, because originalTicketID is
    // stored that way on both staging paths.
    const bool finalChance = originalTicketID == Ticket::FINAL_CHANCE_WIN_ID;
    if (!finalChance) {
        // 4. An ordinary super ticket stays open to be cashed out for what it shows.
        if (win) ShowWinPopup(ticket);
        return;
    }

    // The super final chance: the ending takes over from here.
    SuperFinalChance* part = ticket->gameObject()->GetComponentInChildren<SuperFinalChance>(true);
    if (!part) eng::Log::Error("The super final chance ticket has no SuperFinalChance part");
    if (win) {
        if (EndingManager* ending = EndingManager::Current())
            ending->StartEndingDialogue(ticket);
        else
            eng::Log::Error("A won super final chance found no ending manager");
        // The second flag keeps the music faded out and skips the return of the ordinary ticket,
        // while camera, backdrop and interface are still restored. isActive is false from here on,
        // although the card itself stays on screen.
        OnTicketCashedOut(false, true);
        ticket->ShowCashOutButton(false);
        if (part) part->SetCashOutButtonWin(true);
    } else {
        ticket->ShowCashOutButton(false);
        OnTicketCashedOut(false, true);
        if (part) {
            part->Claim();
            part->SetCashOutButtonWin(false);
        }
    }
}

void SuperJackpotManager::ShowWinPopup(Ticket* ticket) {
    (void)ticket;
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    std::vector<std::string>* gotten = save ? &save->layerOne.superJackpotsGotten : nullptr;
    // Counts as first only with a loaded save that does not list this id yet. Without a save the
    // win is still shown, but no reward count appears and nothing is recorded.
    const bool first =
        gotten && std::find(gotten->begin(), gotten->end(), originalTicketID) == gotten->end();
    if (first) {
        // Added before the prestige label and the shop row are refreshed, so anything they read
        // from the save already includes this win.
        gotten->push_back(originalTicketID);
        if (PrestigeManager* prestige = PrestigeManager::Current()) prestige->UpdatePrestigeButtonLabel();
        // What the run pays for this type: the base ticket's catalog, not the super record's.
        StaticData* registry = StaticData::Current();
        const TicketData* base = registry ? registry->GetTicketData(originalTicketID) : nullptr;
        if (eng::Label* count = superJackpotPopupCountLabel.Get())
            count->SetText("+" + std::to_string(PrestigeManager::GetPrestigeCurrencyAmountForTicket(base, true)));
    }
    // The popup is reused between wins. On a repeated win the count and icon are hidden, otherwise
    // the text of an earlier first win would show again.
    SetShown(superJackpotPopupCountLabel.Get(), first);
    SetShown(superJackpotPopupJPIcon.Get(), first);
    if (TicketShop* shop = TicketShop::Current())
        if (ShopPanel* row = shop->GetPanel(originalTicketID)) row->UpdateJackpotIcon();
    if (ItemUnlockPopup* popup = superJackpotPopup.Get())
        popup->Show(nullptr, superJackpotString.GetLocalizedString());
    AchievementManager::TriggerAchievement("Super Jackpot");
}

// ---- staging ----

void SuperJackpotManager::TriggerSuperJackpot(const std::string& id) {
    // 1.
    if (PrestigeManager::IsDying()) return;
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    Ticket* open = scratching ? scratching->CurrentTicket.Get() : nullptr;
    // Without an open ticket there is nothing to stage: the music and drums are left alone.
    if (!open) return;
    ItemSpawner* spawner = ItemSpawner::Current();
    // The super ticket is spawned before any state changes, so when there is none for this id the
    // function can return with music, camera and open card untouched.
    Ticket* super = spawner ? spawner->SpawnTicket(Ticket::SUPER_PREFIX + id) : nullptr;
    if (!super) {
        eng::Log::Error("No super ticket for " + id + ": the super jackpot is skipped");
        return;
    }

    // 2.
    isActive = true;
    if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(MUSIC_FADE_DURATION);
    StartDrumRoll(DrumRoll(id == Ticket::FINAL_CHANCE_WIN_ID));

    // 3.-4. The ordinary ticket leaves downwards; its item stays where it is, hidden.
    originalTableItem = player->CurrentActiveTableItem.Get();
    originalTicket = open;
    originalTicketID = id;
    // Saved before the slide begins, because this is the spot the card returns to when the super
    // ticket is cashed out.
    originalTicketStartPos = open->transform().position();
    // Stops a move still running on the card, which would otherwise pull against the slide out.
    eng::Tweens::Kill(&open->transform());
    // The two cards pass in the same direction: with the defaults the ordinary one goes down to y
    // = -5 while the super ticket comes from y = 5 to 0, each in one second.
    eng::Tweens::Move(open->transform(), {originalTicketStartPos.x, -ticketSpawnPosY}, ticketMoveDuration)
        .SetEase(ticketMoveOutEase);

    // 5.
    FadeInBackdrop();

    // 6. The super ticket comes in from above and is the open ticket from now on.
    superTicket = super;
    // Two references with different lifetimes: superTicket is cleared by the restore, stagedTicket
    // stays until the next staging.
    stagedTicket = super;
    scratching->CurrentTicket = super;
    PrepareSuperTicket(super);
    // Sized for the view ZoomIn will end at, not for the wider one the camera may have at this
    // moment.
    super->ScaleToFitCamera(cameraZoomSize);
    const float x = CameraX();
    super->transform().SetPosition(eng::Vec3{x, ticketSpawnPosY, 0});
    eng::Weak<Ticket> weakSuper(super);
    // The bounds are refreshed on arrival, as ones taken during the slide would describe a place
    // the card has already left. The weak reference covers a card destroyed on the way.
    eng::Tweens::Move(super->transform(), {x, 0}, ticketMoveDuration)
        .SetEase(ticketMoveInEase)
        .OnComplete([weakSuper] {
            if (Ticket* t = weakSuper.Get()) t->UpdateBoundsRect();
        });
    // The card's button cashes it out as the player's own action, like any open card.
    eng::Weak<Player> weakPlayer(player);
    // Both subscriptions are kept on the super ticket itself and capture weak references, so a
    // player or manager that has gone by then is simply skipped.
    super->subscriptions += super->OnCashOutRequested.Subscribe([weakPlayer](Ticket* t) {
        if (Player* p = weakPlayer.Get()) p->CashOutTicket(t, false, true);
    });

    // 7.
    eng::Weak<SuperJackpotManager> self(this);
    super->subscriptions += super->OnCashedOut.Subscribe([self] {
        if (SuperJackpotManager* m = self.Get()) m->OnTicketCashedOut(false, false);
    });

    // 8.
    ZoomIn();
}

// Staging for a card that is already the super ticket: nothing is spawned or slid away. The open
// card is prepared in place, and its cash-out passes the first flag so that no ordinary ticket is
// brought back.
void SuperJackpotManager::TriggerSuperJackpotFromSuperTicket() {
    if (PrestigeManager::IsDying()) return;
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    Ticket* open = scratching ? scratching->CurrentTicket.Get() : nullptr;
    if (!open || !open->Data()) return;
    isActive = true;
    if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(MUSIC_FADE_DURATION);
    eng::AudioSource* drum = drumRollAudioSource.Get();
    // A clip already on the source is played again; the default one is fetched only when there is
    // none.
    StartDrumRoll(drum && drum->clip ? drum->clip : DrumRoll(false));
    FadeInBackdrop();
    superTicket = open;
    PrepareSuperTicket(open);
    // Subscribed once per card: a card opened, closed and opened again restores once.
    if (!open->TriggeredSuperJackpot) {
        open->TriggeredSuperJackpot = true;
        eng::Weak<SuperJackpotManager> self(this);
        open->subscriptions += open->OnCashedOut.Subscribe([self] {
            if (SuperJackpotManager* m = self.Get()) m->OnTicketCashedOut(true, false);
        });
    }
    const std::string& id = open->Data()->id;
    // Cuts the prefix by length, so "Super_abc" becomes "abc". The id must start with the prefix,
    // since the characters are not compared.
    originalTicketID = id.substr(std::char_traits<char>::length(Ticket::SUPER_PREFIX));
    // Cleared so that no card or item from an earlier staging is left behind in these fields.
    originalTicket = nullptr;
    originalTableItem = nullptr;
    ZoomIn();
}

void SuperJackpotManager::PrepareSuperTicket(Ticket* ticket) {
    ticket->GetMult(true);
    // Lifts the super ticket above the ordinary one, which is still sliding out at the open
    // ticket's order.
    ticket->SetSortingOrder(Player::OPEN_TICKET_SORTING_ORDER + SUPER_TICKET_SORTING_ORDER);
    ticket->gameObject()->SetActive(true);
}

const eng::ClipPtr& SuperJackpotManager::DrumRoll(bool deep) {
    // The sound service loads its clips on its own first frame, which may come after this one's.
    eng::ClipPtr& clip = deep ? deepDrumRoll : defaultDrumRoll;
    // Fetched on first use and kept in the member. A failed lookup leaves it empty, so the next
    // call tries again, and the returned reference may hold an empty clip.
    if (!clip)
        if (AudioManager* audio = AudioManager::Current()) clip = audio->GetAudioFromID(deep ? "deepDrumRoll" : "defaultDrumRoll");
    return clip;
}

void SuperJackpotManager::StartDrumRoll(const eng::ClipPtr& clip) {
    // Set before the source is checked: the flag also gates the decision, so a super ticket can be
    // decided even without an audio source.
    drumRolling = true;
    eng::AudioSource* drum = drumRollAudioSource.Get();
    if (!drum) return;
    // A fade left from an earlier roll would fight over the volume. Starting from 0, the new one
    // reaches full volume in half a second.
    eng::Tweens::Kill(drum);
    drum->SetVolume(0);
    drum->clip = clip;
    drum->loop = true;
    drum->Play();
    eng::Tweens::Volume([drum] { return drum->volume(); }, [drum](float v) { drum->SetVolume(v); }, 1,
                        DRUM_ROLL_FADE_IN)
        .SetTarget(drum);
}

void SuperJackpotManager::StopDrumRoll() {
    // Cleared even without a source, for the same reason it is set without one. Killing the fade
    // keeps it from changing the volume after the stop.
    drumRolling = false;
    if (eng::AudioSource* drum = drumRollAudioSource.Get()) {
        eng::Tweens::Kill(drum);
        drum->Stop();
    }
}

void SuperJackpotManager::FadeInBackdrop() {
    if (eng::CanvasGroup* group = mainCanvasGroup.Get()) {
        eng::Tweens::Kill(group);
        // An interface faded away takes no presses: the shop stays shut while the drums roll.
        group->interactable = false;
        group->blocksRaycasts = false;
        // Takes half the backdrop's time: with the default of one second the interface is gone
        // after 0.5 s, and the table is fully dark after 1 s.
        eng::UITweens::Fade(group, 0, bgFadeDuration / 2);
    }
    if (eng::SpriteRenderer* bg = superJackpotBG.Get()) {
        eng::Tweens::Kill(bg);
        // Starts from transparent black even if an earlier fade-out was still under way, so the
        // fade always runs from 0 to startAlpha.
        bg->color = eng::Color(0, 0, 0, 0);
        // Over the whole view wherever the camera is.
        const float x = CameraX();
        bg->transform().SetPosition(eng::Vec3{x, 0, 0});
        bg->sortingOrder = Player::OPEN_TICKET_SORTING_ORDER - BACKDROP_SORTING_ORDER_BELOW_OPEN;
        bg->gameObject()->SetActive(true);
        eng::Tweens::Fade([bg] { return bg->color; }, [bg](eng::Color c) { bg->color = c; }, startAlpha,
                          bgFadeDuration)
            .SetTarget(bg);
    }
}

void SuperJackpotManager::ZoomIn() {
    CameraZoomToFit* fit = CameraZoomToFit::Current();
    if (!fit) return;
    eng::Tweens::Kill(fit);
    eng::Camera* cam = fit->mainCamera.Get();
    // Picks the size on screen now: a running override first, as when a restore is still zooming
    // out, then the camera's own size, and the fit's target only without a camera.
    const float from = fit->useOverride ? fit->overrideOrthoSize : cam ? cam->orthographicSize : fit->targetOrthoSize;
    // The override starts at that same size, so the view does not jump before the tween begins.
    fit->SetOverride(from, fit->targetPosition);
    eng::Weak<CameraZoomToFit> weakFit(fit);
    const float to = cameraZoomSize;
    // Lasts twice the card's move, so with the defaults the camera is still closing in for a
    // second after the card has landed.
    eng::Tweens::FromTo(from, to, 2 * ticketMoveDuration,
                        [weakFit](float v) {
                            if (CameraZoomToFit* f = weakFit.Get()) f->overrideOrthoSize = v;
                        })
        .SetEase(eng::Ease::InOutSine)
        .SetTarget(fit);
}

// ---- restore ----

void SuperJackpotManager::OnTicketCashedOut(bool wasFromSuperTicket, bool wasFromSuperFinalChance) {
    // 1.-2.
    if (!wasFromSuperFinalChance)
        if (MusicManager* music = MusicManager::Current()) music->FadeInMusic(MUSIC_FADE_DURATION);
    // Also needed for a card cashed out before any deciding reveal, when the drums are still
    // rolling.
    StopDrumRoll();

    // 3. Back to what the camera fit wants now (a ticket may have opened or closed meanwhile).
    if (CameraZoomToFit* fit = CameraZoomToFit::Current(); fit && fit->useOverride) {
        eng::Tweens::Kill(fit);
        const float from = fit->overrideOrthoSize;
        eng::Weak<CameraZoomToFit> weakFit(fit);
        eng::Tweens::FromTo(0, 1, ticketMoveDuration,
                            [weakFit, from](float u) {
                                if (CameraZoomToFit* f = weakFit.Get())
                                    f->overrideOrthoSize = from + (f->targetOrthoSize - from) * u;
                            })
            .SetEase(eng::Ease::InOutSine)
            .SetTarget(fit)
            .OnComplete([weakFit] {
                // The override is released only once it equals the fit's target, so control passes
                // back without a visible step.
                if (CameraZoomToFit* f = weakFit.Get()) f->ClearOverride();
            });
    }

    // 4.
    if (eng::SpriteRenderer* bg = superJackpotBG.Get()) {
        eng::Tweens::Kill(bg);
        eng::Weak<eng::SpriteRenderer> weakBg(bg);
        eng::Tweens::Fade([bg] { return bg->color; }, [bg](eng::Color c) { bg->color = c; }, 0, bgFadeDuration)
            .SetTarget(bg)
            .OnComplete([weakBg] {
                // Switched off only after the fade, since hiding it at once would cut the darkness
                // away.
                if (eng::SpriteRenderer* b = weakBg.Get()) b->gameObject()->SetActive(false);
            });
    }
    if (eng::CanvasGroup* group = mainCanvasGroup.Get()) {
        eng::Tweens::Kill(group);
        // Presses are accepted immediately, while the fade waits for the first half of the
        // backdrop's and then finishes together with it.
        group->interactable = true;
        group->blocksRaycasts = true;
        eng::UITweens::Fade(group, 1, bgFadeDuration / 2).SetDelay(bgFadeDuration / 2);
    }

    // 5.
    if (!wasFromSuperTicket && !wasFromSuperFinalChance) {
        Player* player = Player::Current();
        if (originalTicketID == Ticket::FINAL_CHANCE_WIN_ID) {
            // The winning Final Chance has done its work: card and item leave the table.
            if (player) {
                // The ordinary card is still off the table's lower edge here, so it is discarded
                // instead of being slid back.
                player->DiscardTicket(originalTicket.Get(), false, false);
                player->RemoveTableItem(originalTableItem.Get());
            }
            originalTableItem = nullptr;
        } else if (Ticket* ordinary = originalTicket.Get()) {
            // If the super ticket was cashed out quickly, the slide out may still be running and
            // has to stop before the way back starts.
            eng::Tweens::Kill(&ordinary->transform());
            eng::Tweens::Move(ordinary->transform(), {originalTicketStartPos.x, originalTicketStartPos.y},
                              ticketMoveDuration)
                .SetEase(ticketMoveInEase);
            if (player) player->OpenTicket(originalTableItem.Get(), false);
        }
    }

    // 6.
    superTicket = nullptr;
    // Cleared while the tweens above still run, so a new super jackpot may start during the
    // restore. originalTicketID is left as it was.
    isActive = false;
}
