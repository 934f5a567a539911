#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Dialogue/DialogueData.h"
#include "UI/Dialogue/DialogueInfo.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Ease.h"

namespace eng {
class AudioSource;
class GameObject;
class Image;
class Label;
class RectTransform;
class Sprite;
}  // namespace eng
class Phone;
class Typewriter;

// The story calls. Any part of the game asks for a call by its dialogue id; the requests wait in
// order and play one at a time, a few seconds apart. A call rings the table phone; when the player
// picks up, the speech panel slides in and shows the call's lines one by one, each press (or Space)
// the next, in the player's language and the speaker's voice. After the last line the handset goes
// back, the id is remembered in the save as played, and the caller's callback runs: that is how the
// loans, the deaths, the rewards and the ending go on with their own sequence.
class DialogueManager : public eng::SceneSingleton<DialogueManager> {
public:
    // The speech panel that flies in and out; while it is active a call is being shown.
    eng::Weak<eng::RectTransform> panel;
    eng::Weak<Phone> phone;
    eng::Weak<eng::Label> dialogueLabel;
    eng::Weak<Typewriter> typewriter;
    float sequentialDialogueDelay = 5;
    float flyInDuration = 0.7f;
    eng::Ease flyInEase = eng::Ease::OutBack;
    // Also the time of both backdrop fades.
    float flyOutDuration = 0.4f;
    eng::Ease flyOutEase = eng::Ease::InSine;
    // Marks where the panel waits off screen.
    eng::Weak<eng::RectTransform> outsideScreenPos;
    // The full-screen backdrop behind the panel.
    eng::Weak<eng::Image> bgImage;
    // The bubble whose look tells the speaker.
    eng::Weak<eng::Image> speechBubble;
    float startAlpha = 0.61f;
    std::vector<eng::ClipPtr> redVoices, blueVoices;
    eng::Color redVoiceColor{0.17f, 0.13f, 0.09f, 1};
    eng::Color blueVoiceColor{1, 0.96f, 0.86f, 1};
    eng::Weak<eng::AudioSource> dialogueAudioSource;
    std::shared_ptr<eng::Sprite> redBG, blueBG;
    float showNextLineCooldownDuration = 0.2f;
    // Where the voice lists come from when the scene leaves them empty (the sounds' ids).
    std::string redVoiceSoundId = "voiceRed";
    std::string blueVoiceSoundId = "voiceBlue";
    // Shown once a line has been typed out: a press now brings the next one.
    eng::Weak<eng::GameObject> continueHint;

    // The call under way (ringing or shown), none between calls.
    std::optional<DialogueData> currentDialogue;
    std::function<void()> currentCallback;
    int lineIndex = -1;
    // Seconds of game time since the scene loaded when the last call ended.
    float lastDialogueTime = 0;
    eng::Vec2 startPos{};
    float nextLineCooldown = 0;
    // The waiting requests, first in first out.
    std::deque<DialogueInfo> dialogueQueue;

    // Asks for a call. A request whose id already waits in the queue is dropped with its callback;
    // the call under way does not count. A play-once call heard before ends at once, with its
    // callback, when its turn comes.
    void QueueDialogue(const std::string& id, bool playOnce, std::function<void()> callback,
                       bool autoPickupPhone);
    // Through the scene's manager. Without one nobody can hear the call: it is logged and its
    // callback runs at once, so the caller's sequence still goes on.
    static void Queue(const std::string& id, bool playOnce, std::function<void()> callback,
                      bool autoPickupPhone = false);
    // Ends the call under way (running its callback unless `clearCallback`) and drops every waiting
    // request.
    void ClearQueue(bool clearCallback);
    // Drops the call under way without its callback and without remembering it as played.
    void CancelCurrentPhoneCall();
    // A call with this id is under way or waiting (false without a manager).
    static bool IsQueuedOrPlaying(const std::string& id);
    // The speech panel is showing (false without a manager).
    static bool IsActive();
    bool PanelActive() const;
    // Lets the next waiting call start at once.
    void ResetDialogueCooldown();

    // The next line, or the end of the call after the last one; at most one advance per cooldown,
    // and a line still typing is completed first.
    void ShowNextLine();
    void Show();
    void Hide();

    // Seconds of game time since this scene loaded.
    float SceneTime() const;
    // The current call is ringing and waits to be picked up.
    bool IsRinging() const;
    // The current line's text as chosen for the language (empty before the first line).
    const std::string& CurrentLineText() const { return currentLineText_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void EnsureInitialised();
    void PlayDialogue(DialogueInfo info);
    void PickedUp();
    void PlayDialogueSound(const std::string& voice);
    void SlideOut();
    void MarkPlayed(const std::string& id);

    bool initialised_ = false;
    double sceneStart_ = 0;
    eng::Vec2 outsidePos_{};
    std::string currentLineText_;
};
