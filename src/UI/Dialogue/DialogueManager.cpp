/*
 * Plays queued story calls one at a time. Update takes the front request once the delay has
 * passed, PlayDialogue rings the phone, PickedUp shows the first line and slides the panel in, and
 * presses go through ShowNextLine until the lines run out and Hide ends the call. currentDialogue
 * is set from the ring to the end of the call, while the panel stays active a little longer,
 * through its slide-out. A request's callback moves to currentCallback and runs in Hide, or at
 * once when the call is skipped or has no record.
 */
#include "UI/Dialogue/DialogueManager.h"

#include <algorithm>

#include "General/AudioManager.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/Typewriter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {

// Without a current save nothing counts as played, so a playOnce call is not skipped.
bool Played(const std::string& id) {
    SaveData* save = SaveData::CurrentOrNull();
    return save && std::find(save->dialoguesPlayed.begin(), save->dialoguesPlayed.end(), id) !=
                       save->dialoguesPlayed.end();
}

// Fills the caller's list on first use and keeps it; a list that is still empty is asked for again
// next time.
const std::vector<eng::ClipPtr>& VoicesOr(std::vector<eng::ClipPtr>& list, const std::string& soundId) {
    if (list.empty())
        if (AudioManager* audio = AudioManager::Current()) list = audio->GetClips(soundId);
    return list;
}

}  // namespace

// ---- lifetime ----

void DialogueManager::Awake() {
    sceneStart_ = eng::Time::time();
}

void DialogueManager::Start() {
    EnsureInitialised();
}

void DialogueManager::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    // One full delay in the past lets the first call start without waiting: with a delay of 2,
    // scene time 0 gives 0 - (-2) = 2, which passes the test in Update.
    lastDialogueTime = -sequentialDialogueDelay;
    if (eng::RectTransform* outside = outsideScreenPos.Get()) outsidePos_ = outside->anchoredPosition;
    if (eng::RectTransform* p = panel.Get()) {
        // Must be read before the panel is moved out below, as Show slides the panel back to this
        // position.
        startPos = p->anchoredPosition;
        // The marker and the panel need not share pivot or anchors: the panel waits where its
        // rectangle lies on the marker's, not at the marker's anchored numbers.
        if (eng::RectTransform* outside = outsideScreenPos.Get())
            outsidePos_ = startPos + (outside->WorldRect().Center() - p->WorldRect().Center());
        p->anchoredPosition = outsidePos_;
        p->gameObject()->SetActive(false);
    }
    if (eng::Image* bg = bgImage.Get()) {
        bg->color = eng::Color{0, 0, 0, 0};
        bg->raycastTarget = false;
    }
}

float DialogueManager::SceneTime() const {
    return static_cast<float>(eng::Time::time() - sceneStart_);
}

// ---- requests ----

void DialogueManager::QueueDialogue(const std::string& id, bool playOnce, std::function<void()> callback,
                                    bool autoPickupPhone) {
    // A request whose id is already waiting is dropped and its callback is not run. The call in
    // progress is not checked, so its id can be queued again behind it.
    for (const DialogueInfo& waiting : dialogueQueue)
        if (waiting.id == id) return;
    dialogueQueue.emplace_back(id, playOnce, autoPickupPhone, std::move(callback));
}

void DialogueManager::Queue(const std::string& id, bool playOnce, std::function<void()> callback,
                            bool autoPickupPhone) {
    if (DialogueManager* dm = Current()) {
        dm->QueueDialogue(id, playOnce, std::move(callback), autoPickupPhone);
        return;
    }
    eng::Log::Warning("Dialogue without a dialogue manager: " + id);
    // Callers must be ready for the callback to run before Queue returns.
    if (callback) callback();
}

// With clearCallback false, the current call's callback still runs inside Hide. The queue is
// emptied after that, so requests made by this callback are dropped as well, and no waiting
// request has its callback run.
void DialogueManager::ClearQueue(bool clearCallback) {
    if (clearCallback) currentCallback = nullptr;
    if (Phone* p = phone.Get()) {
        p->ForceStopRinging();
        if (eng::GameObject* handset = p->phone.Get()) handset->SetActive(true);
    }
    Hide();
    dialogueQueue.clear();
}

void DialogueManager::CancelCurrentPhoneCall() {
    // Taken before the reset below. A panel already sliding out has no current call, so its slide
    // is not started again.
    const bool shown = currentDialogue && PanelActive();
    // A cancelled call is neither marked as played nor reported to its caller, and the waiting
    // requests stay queued.
    currentDialogue.reset();
    currentCallback = nullptr;
    if (Phone* p = phone.Get()) {
        p->ForceStopRinging();
        if (eng::GameObject* handset = p->phone.Get()) handset->SetActive(true);
    }
    // A panel left up with no call behind it could never be pressed away.
    if (shown) SlideOut();
}

bool DialogueManager::IsQueuedOrPlaying(const std::string& id) {
    DialogueManager* dm = Current();
    if (!dm) return false;
    if (dm->currentDialogue && dm->currentDialogue->id == id) return true;
    return std::any_of(dm->dialogueQueue.begin(), dm->dialogueQueue.end(),
                       [&](const DialogueInfo& info) { return info.id == id; });
}

bool DialogueManager::IsActive() {
    DialogueManager* dm = Current();
    return dm && dm->PanelActive();
}

// Stays true during the slide-out, because the panel is switched off only when that tween
// completes.
bool DialogueManager::PanelActive() const {
    eng::RectTransform* p = panel.Get();
    return p && p->gameObject()->activeSelf();
}

bool DialogueManager::IsRinging() const {
    Phone* p = phone.Get();
    return currentDialogue && p && p->IsRinging();
}

void DialogueManager::ResetDialogueCooldown() {
    lastDialogueTime = -sequentialDialogueDelay;
}

// ---- frame ----

void DialogueManager::Update() {
    EnsureInitialised();
    if (!currentDialogue && !dialogueQueue.empty() &&
        SceneTime() - lastDialogueTime >= sequentialDialogueDelay) {
        // Taken off the queue before it is played, since PlayDialogue may run the callback at once
        // and the callback may queue more calls.
        DialogueInfo next = std::move(dialogueQueue.front());
        dialogueQueue.pop_front();
        PlayDialogue(std::move(next));
    }
    // The lender hangs up once the money is back.
    if (currentDialogue && currentDialogue->id == "totalBankruptcy")
        if (PlayerWallet* wallet = PlayerWallet::Current(); wallet && wallet->Money() > 0)
            CancelCurrentPhoneCall();
    if (PanelActive()) {
        // During a slide-out the panel is still active, but with no current call ShowNextLine
        // ignores the press.
        if (PlayerInputHelper::WasMousePressedThisFrame()) ShowNextLine();
        if (eng::Input::GetKeyDown(eng::Key::Space) && !PlayerInputHelper::TextFieldHasFocus())
            ShowNextLine();
        if (nextLineCooldown > 0) nextLineCooldown -= eng::Time::deltaTime();
    }
    if (eng::GameObject* hint = continueHint.Get()) {
        Typewriter* tw = typewriter.Get();
        // While the typewriter runs, a press completes the line instead of moving on, so the hint
        // stays hidden.
        const bool show = currentDialogue && PanelActive() && !(tw && tw->IsTyping());
        if (hint->activeSelf() != show) hint->SetActive(show);
    }
}

// ---- one call ----

void DialogueManager::PlayDialogue(DialogueInfo info) {
    // A skipped call does not ring and leaves lastDialogueTime alone, so it adds no delay before
    // the next request.
    if (info.playOnce && Played(info.id)) {
        eng::Log::Info("Skipping dialogue: " + info.id);
        if (info.callback) info.callback();
        return;
    }
    StaticData* data = StaticData::Current();
    const DialogueData* record = data ? data->GetDialogueData(info.id) : nullptr;
    if (!record) {
        // Nothing to say: the call ends at once, as one without lines would, so the caller goes on.
        if (!data) eng::Log::Error("No dialogue table for dialogue: " + info.id);
        MarkPlayed(info.id);
        if (info.callback) info.callback();
        return;
    }
    // This is a copy, so the call does not depend on the table's record afterwards. It must be set
    // before the phone is started, because PickedUp does nothing without it.
    currentDialogue = *record;
    currentCallback = std::move(info.callback);
    lineIndex = -1;
    currentLineText_.clear();
    // The weak handle makes a pick-up that arrives after this manager is gone do nothing.
    eng::Weak<DialogueManager> self(this);
    auto pickup = [self] {
        if (DialogueManager* dm = self.Get()) dm->PickedUp();
    };
    if (Phone* p = phone.Get())
        p->StartCall(pickup);
    else
        pickup();  // no phone to ring: the call comes straight through
}

void DialogueManager::PickedUp() {
    // A pick-up that arrives after the call was cancelled ends here.
    if (!currentDialogue) return;
    // The press that picked up must show the first line, whatever the last call left of the cooldown.
    nextLineCooldown = 0;
    ShowNextLine();
    // A call without lines has already ended inside.
    if (currentDialogue) Show();
}

// Completes a line still being typed, shows the next one, or ends the call after the last. With
// two lines, lineIndex goes from -1 to 0 and then 1; the next step makes it 2, which is past the
// end.
void DialogueManager::ShowNextLine() {
    if (!currentDialogue || nextLineCooldown > 0) return;
    // Set before the typing check, so completing a line also starts the cooldown and a quick
    // second press does not skip past the text just revealed.
    nextLineCooldown = showNextLineCooldownDuration;
    if (Typewriter* tw = typewriter.Get(); tw && tw->IsTyping()) {
        tw->Complete();
        return;
    }
    ++lineIndex;
    if (lineIndex < static_cast<int>(currentDialogue->lines.size())) {
        const DialogueLineData& line = currentDialogue->lines[static_cast<size_t>(lineIndex)];
        PlayDialogueSound(line.voice.value_or(std::string()));
        currentLineText_ = line.GetLine(LocalizationManager::LanguageCode());
        if (Typewriter* tw = typewriter.Get())
            tw->SetText(currentLineText_);
        else if (eng::Label* label = dialogueLabel.Get())
            label->SetText(currentLineText_);
        return;
    }
    if (Phone* p = phone.Get()) p->PutPhoneBack();
    // Must come before Hide, which clears currentDialogue and its id. The callback run by Hide
    // then already finds the call in the save.
    MarkPlayed(currentDialogue->id);
    Hide();
}

// Sets the look as well as the sound, and does the colours first because a missing audio source or
// an empty clip list returns early. A line without a voice arrives as an empty string and gets the
// red style.
void DialogueManager::PlayDialogueSound(const std::string& voice) {
    const bool blue = voice == "blue";
    if (eng::Image* bubble = speechBubble.Get()) {
        const auto& sprite = blue ? blueBG : redBG;
        if (sprite) bubble->sprite = sprite;
    }
    const eng::Color ink = blue ? blueVoiceColor : redVoiceColor;
    if (eng::Label* label = dialogueLabel.Get()) label->color = ink;
    if (eng::GameObject* hint = continueHint.Get())
        if (auto* hintLabel = hint->GetComponent<eng::Label>()) hintLabel->color = ink;
    eng::AudioSource* source = dialogueAudioSource.Get();
    if (!source) return;
    const auto& voices = blue ? VoicesOr(blueVoices, blueVoiceSoundId) : VoicesOr(redVoices, redVoiceSoundId);
    if (voices.empty()) return;
    // Range has to leave out its upper bound here: with three clips the valid indices are 0 to 2.
    source->clip = voices[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(voices.size())))];
    source->Play();
}

void DialogueManager::MarkPlayed(const std::string& id) {
    SaveData* save = SaveData::CurrentOrNull();
    // Calls without playOnce can run repeatedly, so the check keeps an id from being added twice.
    if (save && !Played(id)) save->dialoguesPlayed.push_back(id);
}

// ---- the panel ----

void DialogueManager::Show() {
    EnsureInitialised();
    if (eng::RectTransform* p = panel.Get()) {
        // Stops a slide-out still under way, which would switch the panel off at its end.
        eng::Tweens::Kill(&p->transform());
        p->gameObject()->SetActive(true);
        eng::UITweens::AnchorPos(p, startPos, flyInDuration).SetEase(flyInEase);
    }
    if (eng::Image* bg = bgImage.Get()) {
        eng::Tweens::Kill(bg);
        bg->raycastTarget = true;
        eng::UITweens::Fade(bg, startAlpha, flyOutDuration);
    }
}

// Handles only what is seen and heard; the callers, Hide and CancelCurrentPhoneCall, clear the
// call's state themselves.
void DialogueManager::SlideOut() {
    if (eng::AudioSource* source = dialogueAudioSource.Get()) source->Stop();
    if (eng::RectTransform* p = panel.Get()) {
        eng::Tweens::Kill(&p->transform());
        // The panel may be destroyed before the tween ends, so the completion holds it weakly.
        eng::Weak<eng::GameObject> weakPanel(p->gameObject());
        eng::UITweens::AnchorPos(p, outsidePos_, flyOutDuration).SetEase(flyOutEase).OnComplete([weakPanel] {
            if (eng::GameObject* g = weakPanel.Get()) g->SetActive(false);
        });
    }
    if (eng::Image* bg = bgImage.Get()) {
        eng::Tweens::Kill(bg);
        bg->raycastTarget = false;
        eng::UITweens::Fade(bg, 0, flyOutDuration);
    }
}

void DialogueManager::Hide() {
    EnsureInitialised();
    SlideOut();
    currentDialogue.reset();
    // Taken first: the callback may queue the next call or clear the queue from inside.
    auto callback = std::move(currentCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a Hide
    // called from inside the callback must not find it again.
    currentCallback = nullptr;
    if (callback) callback();
    // Checked after the callback, so a call queued there counts. If one is waiting, the delay runs
    // from now; if none is, the time is set back so that a later request can start without
    // waiting.
    lastDialogueTime = dialogueQueue.empty() ? -sequentialDialogueDelay : SceneTime();
}
