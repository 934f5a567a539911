/*
 * Runs the table phone, from ringing to answering to asking for a loan. StartCall stores a
 * callback and starts a looping sequence that rings, lifts and shakes the handset, drops it and
 * pauses. A click or Space leads to PickupCall, which ends the ringing, hides the handset and runs
 * the callback; PutPhoneBack shows the handset again. The isRinging flag decides whether a click
 * answers a call or asks for help. Awake records the handset's rest position and the ring volume,
 * which later rings rely on.
 */
#include "Table Objects/Phone/Phone.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "General/HapticsManager.h"
#include "General/Helper.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

namespace {

// Tweens are killed by this id, so any other tween given the same id would stop with the shake.
constexpr const char* SHAKE_ID = "shake";

// A loan already marked for destruction does not count, so it cannot block a new one.
bool LoanOnTable(Player& player) {
    for (const auto& weak : player.TableItems())
        if (TableItem* item = weak.Get(); item && !item->IsMarkedForDestroy() && item->Id() == "Loan")
            return true;
    return false;
}

}  // namespace

void Phone::Awake() {
    if (eng::GameObject* handset = phone.Get()) startPos = handset->transform().localPosition;
    if (eng::AudioSource* source = ringingSoundSource.Get()) startVolume = source->volume();
}

void Phone::OnDestroy() {
    ringLoop.Kill();
}

bool Phone::IsHandsetLifted() const {
    eng::GameObject* handset = phone.Get();
    // Looks at the handset's own flag, so hiding the whole phone does not count as lifting it.
    return handset && !handset->activeSelf();
}

bool Phone::HitTest(eng::Vec2 world) const {
    if (!boxCollider2D.enabled || !gameObject()->activeInHierarchy()) return false;
    const eng::Vec3 p = transform().position();
    const eng::Vec2 centre{p.x + boxCollider2D.offset.x, p.y + boxCollider2D.offset.y};
    // The edges count as hits: the default width of 0.9 reaches 0.45 to either side. The
    // transform's scale plays no part.
    return std::fabs(world.x - centre.x) <= boxCollider2D.size.x * 0.5f &&
           std::fabs(world.y - centre.y) <= boxCollider2D.size.y * 0.5f;
}

// ---- ringing ----

void Phone::StartRinging() {
    if (isRinging) return;
    isRinging = true;
    eng::GameObject* handset = phone.Get();
    if (handset) handset->SetActive(true);
    if (eng::AudioSource* source = ringingSoundSource.Get()) {
        // A fade left over from the last ForceStopRinging would go on pulling the new ring's
        // volume down to 0.
        eng::Tweens::Kill(source);
        source->SetVolume(startVolume);
        if (!source->clip)
            if (AudioManager* audio = AudioManager::Current()) {
                const auto& clips = audio->GetClips(ringSoundId);
                if (!clips.empty()) source->clip = clips.front();
            }
    }
    ringLoop.Kill();
    eng::Weak<Phone> self(this);
    // One round at the default times takes 0.2 up, 1 ringing, 0.25 down and 1 of pause, 2.45
    // seconds in all.
    ringLoop = eng::Tweens::Sequence();
    ringLoop.AppendCallback([self] {
        if (Phone* p = self.Get()) p->Ring();
    });
    if (handset) {
        eng::Transform& t = handset->transform();
        ringLoop.Append(
            eng::Tweens::LocalMoveY(t, startPos.y + liftHeight, liftUpTime).SetEase(eng::Ease::OutQuad));
        ringLoop.AppendInterval(ringDuration);
        ringLoop.Append(eng::Tweens::LocalMoveY(t, startPos.y, fallDownTime).SetEase(eng::Ease::InQuad));
    } else {
        // Keeps the rhythm the same when there is no handset to move.
        ringLoop.AppendInterval(liftUpTime + ringDuration + fallDownTime);
    }
    ringLoop.AppendCallback([self] {
        if (Phone* p = self.Get()) p->StopShaking();
    });
    ringLoop.AppendInterval(pauseDuration);
    ringLoop.SetLoops(-1, eng::LoopType::Restart);
    ringLoop.SetLink(this);
}

void Phone::Ring() {
    if (eng::AudioSource* source = ringingSoundSource.Get()) source->Play();
    if (HapticsManager* haptics = HapticsManager::Current()) haptics->PlayHaptic("ringing");
    eng::GameObject* handset = phone.Get();
    if (!handset) return;
    eng::Transform& t = handset->transform();
    // The shake repeats endlessly outside the ring sequence, so the old one is killed here and
    // StopShaking must end the new one.
    eng::Tweens::KillById(SHAKE_ID);
    // Starting at the negative angle makes the swing even: from -15 to 15 degrees and back, 0.1
    // seconds each way.
    t.localRotation = -shakeAngle;
    eng::Tweens::RotateZ(t, shakeAngle, shakeDuration)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetId(SHAKE_ID);
}

void Phone::StopShaking() {
    eng::Tweens::KillById(SHAKE_ID);
    if (eng::GameObject* handset = phone.Get()) handset->transform().localRotation = 0;
}

void Phone::StartCall(std::function<void()> callback) {
    // Only the latest callback is kept. If the phone is already ringing, StartRinging returns at
    // once and the ring goes on for the new call.
    currentCallback = std::move(callback);
    StartRinging();
}

// Ends the ringing but leaves the stored callback in place; only PickupCall takes it.
void Phone::ForceStopRinging() {
    if (!isRinging) return;
    if (eng::AudioSource* source = ringingSoundSource.Get()) {
        eng::Tweens::Kill(source);
        eng::Weak<eng::AudioSource> weak(source);
        eng::Tweens::Volume([weak] { return weak.Get() ? weak.Get()->volume() : 0.0f; },
                            [weak](float v) {
                                if (eng::AudioSource* s = weak.Get()) s->SetVolume(v);
                            },
                            0.0f, volumeFadeDuration)
            .SetTarget(source);
    }
    ringLoop.Kill();
    StopShaking();
    if (eng::GameObject* handset = phone.Get()) {
        // The tweens go first, or one still running could move the handset away from its rest
        // position again.
        eng::Tweens::Kill(&handset->transform());
        handset->transform().localPosition = startPos;
        handset->transform().localRotation = 0;
    }
    isRinging = false;
}

void Phone::PickupCall() {
    if (!isRinging) return;
    AudioManager::Play("phonePickup");
    // Runs before the handset is hidden, so it is back at rest when PutPhoneBack shows it.
    ForceStopRinging();
    if (eng::GameObject* handset = phone.Get()) handset->SetActive(false);
    // Taken first: the call may ring the phone again from inside.
    auto callback = std::move(currentCallback);
    // A moved-from std::function has no guaranteed content, so it is emptied before the call can
    // store a new one.
    currentCallback = nullptr;
    if (callback) callback();
}

void Phone::PutPhoneBack() {
    AudioManager::Play("phonePutDown");
    if (eng::GameObject* handset = phone.Get()) handset->SetActive(true);
}

// ---- frame ----

void Phone::Update() {
    if (PrestigeManager::IsDying()) return;
    Player* player = Player::Current();
    // Space answers only when nothing else could want the key: no panel, no open ticket and no
    // text field being typed in.
    if (isRinging && eng::Input::GetKeyDown(eng::Key::Space) && !Player::PanelOverlayActive() &&
        !(player && player->IsTicketOpen()) && !PlayerInputHelper::TextFieldHasFocus()) {
        PickupCall();
        // Without this return, a click in the same frame would reach OnClicked with the phone
        // already quiet and could ask for a loan.
        return;
    }
    // The table's pointer rule: a press on a panel or button over the phone belongs to the interface.
    if (PlayerInputHelper::WasTablePressedThisFrame() && HitTest(Player::MouseWorldPos())) OnClicked();
}

void Phone::OnClicked() {
    if (isRinging) {
        PickupCall();
        return;
    }
    Player* player = Player::Current();
    if (!player || DialogueManager::IsActive() || player->HasEndingStarted()) return;
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    const auto& played = save->dialoguesPlayed;
    // Until that dialogue has been played, a click on the quiet phone does nothing.
    if (std::find(played.begin(), played.end(), "moneyTrouble") == played.end()) return;
    // The balance is rounded first, so a remainder that rounds away still counts as having no
    // money.
    if (Helper::Round(save->layerOne.money) <= 0) {
        if (!LoanOnTable(*player))
            player->SpawnLoanWithDialogue();
        else
            DialogueManager::Queue("tooManyLoans", false, nullptr, false);
    } else {
        DialogueManager::Queue("notBankrupt", false, nullptr, false);
    }
}
