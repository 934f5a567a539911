// The settings panels in the running game: volumes on the mixer, vibration on the haptics, the
// language picker and the consent switch, each kept across a restart.
#include "unit/Menus/MenuFixture.h"

#include <cmath>
#include <limits>

#include "Audio/AudioSettings.h"
#include "UI/Settings/LanguageSettings.h"
#include "UI/Settings/VibrationSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using eng::AudioBus;
using eng::Prefs;

namespace {

// Reads the level from the audio system itself, so a slider that moves without reaching the mixer
// is caught.
float BusDb(AudioBus bus) { return eng::Audio::Get().BusVolumeDb(bus); }

// What a restart keeps: the stored preferences, read back from the file.
void Restart(MenuFixture& f) {
    // The order matters: values still in memory must reach the file before the reload reads it
    // back, and the scene must boot last so its components start from the reloaded values. The
    // audio system is not reset here, so tests that check a restored level first set it to
    // something else. Component pointers taken earlier must be fetched again.
    Prefs::Save();
    Prefs::Reload();
    f.Boot();
}

}  // namespace

TEST(AudioSettingsDecibels, SliderValuesToDecibels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Expected values follow 20 * log10(value): 0.5 gives -6.0206 and 0.0001 gives exactly -80,
    // which is also the floor. Zero, negative and smaller values stay on that floor, and anything
    // above 1 is held at 0 dB. NaN needs its own row because each ordered comparison with it is
    // false, so a simple range check could let it through to the mixer.
    struct Case {
        float value, db;
    } cases[] = {{0, -80}, {-0.5f, -80}, {0.0001f, -80}, {0.00001f, -80}, {0.5f, -6.0206f},
                 {1, 0},   {2, 0},       {nan, -80}};
    for (const auto& c : cases) EXPECT_NEAR(AudioSettings::GetDecibel(c.value), c.db, 0.001f) << c.value;
}

TEST_F(MenuFixture, AFreshInstallPlaysMusicAtHalfVolume) {
    EXPECT_NEAR(BusDb(AudioBus::Master), 0, 1e-4);
    EXPECT_NEAR(BusDb(AudioBus::Music), -6.0206f, 1e-3);
    EXPECT_NEAR(BusDb(AudioBus::SFX), 0, 1e-4);
    EXPECT_NEAR(BusDb(AudioBus::Ambience), 0, 1e-4);
    AudioSettings* audio = AudioSettings::Current();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->musicAudioSlider->value(), 0.5f);
    // Filling in the slider must not count as a change by the player, or merely starting the game
    // would turn the default into a stored choice.
    EXPECT_FALSE(Prefs::HasKey("MusicVolume")) << "showing the stored values stores nothing";
}

TEST_F(MenuFixture, VolumesAreStoredAndAppliedAfterARestart) {
    AudioSettings* audio = AudioSettings::Current();
    audio->masterAudioSlider->SetValue(0.25f);
    audio->ambienceAudioSlider->SetValue(0);
    // A quarter of full volume is about -12.04 dB.
    EXPECT_NEAR(BusDb(AudioBus::Master), 20 * std::log10(0.25f), 1e-3);
    EXPECT_FLOAT_EQ(BusDb(AudioBus::Ambience), -80);
    // The fallback of -1 lies outside the slider's range, so a missing key can't pass for a stored
    // value. This matters most for the ambience volume, where 0 is the expected one.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MasterVolume", -1), 0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AmbienceVolume", -1), 0);

    // The mixer forgets; the stored values come back with the next start.
    eng::Audio::Get().SetBusVolumeDb(AudioBus::Master, 0);
    eng::Audio::Get().SetBusVolumeDb(AudioBus::Ambience, 0);
    Restart(*this);
    // The restart loaded the scene again, so the component has to be looked up anew.
    audio = AudioSettings::Current();
    EXPECT_NEAR(BusDb(AudioBus::Master), 20 * std::log10(0.25f), 1e-3);
    EXPECT_FLOAT_EQ(BusDb(AudioBus::Ambience), -80);
    EXPECT_FLOAT_EQ(audio->masterAudioSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(audio->ambienceAudioSlider->value(), 0);
}

TEST_F(MenuFixture, DraggingTheEffectsSliderClicksAtMostTwentyTimesASecond) {
    AudioSettings* audio = AudioSettings::Current();
    auto& recorder = eng::Audio::Get().Recorder();
    recorder.Clear();
    for (int frame = 0; frame < 30; ++frame) {  // half a second at 60 frames per second
        // Alternating between two values makes each frame a real change, so nothing but the rate
        // limit can hold back clicks.
        audio->sfxAudioSlider->SetValue(frame % 2 ? 0.4f : 0.6f);
        w.Step();
    }
    const size_t clicks = recorder.Count("buttonClick");
    // Twenty clicks a second means one every 0.05 s, or three frames: frames 0, 3 and so on up to
    // 27 give 10. If rounding pushes each click to a fourth frame, frames 0 to 28 still give 8.
    EXPECT_GE(clicks, 8u);
    EXPECT_LE(clicks, 10u);
    // The other sliders are silent.
    recorder.Clear();
    audio->musicAudioSlider->SetValue(0.9f);
    w.Step();
    EXPECT_EQ(recorder.Count("buttonClick"), 0u);
}

TEST_F(MenuFixture, VibrationStrengthDrivesTheHaptics) {
    VibrationSettings* vibration = VibrationSettings::Current();
    ASSERT_NE(vibration, nullptr);
    auto& audio = eng::Audio::Get();
    // The test needs the recording device to look at the pulses; with any other device the cast
    // gives null and the test stops.
    auto* motor = dynamic_cast<eng::RecordingHaptics*>(&audio.HapticsDevice());
    ASSERT_NE(motor, nullptr);
    EXPECT_FLOAT_EQ(vibration->vibrationSlider->value(), 1);
    EXPECT_TRUE(audio.HapticsEnabled());

    // Drops whatever was recorded during the boot, so the checks see the pulses of this test
    // alone.
    motor->entries.clear();
    vibration->vibrationSlider->SetValue(0);
    EXPECT_FALSE(audio.HapticsEnabled());
    EXPECT_TRUE(motor->Played().empty()) << "no pulse at strength 0";
    EXPECT_FLOAT_EQ(Prefs::GetFloat(VibrationSettings::PrefVibration, -1), 0);

    vibration->vibrationSlider->SetValue(0.4f);
    EXPECT_TRUE(audio.HapticsEnabled());
    EXPECT_FLOAT_EQ(audio.HapticsLevel(), 0.4f);
    ASSERT_EQ(motor->Played(), std::vector<std::string>{"selection"});
    // The pulse must already play at the new strength, so the level has to be set before the pulse
    // is sent.
    EXPECT_NEAR(motor->entries.back().level, 0.4f, 1e-5);

    // Moves the live level away from 0.4, so finding 0.4 after the restart proves that it came
    // from the preferences.
    audio.SetHapticsLevel(1);
    Restart(*this);
    EXPECT_FLOAT_EQ(eng::Audio::Get().HapticsLevel(), 0.4f);
    EXPECT_FLOAT_EQ(VibrationSettings::Current()->vibrationSlider->value(), 0.4f);
}

TEST_F(MenuFixture, LanguagePickerWrapsAroundAndIgnoresPressesWhileChanging) {
    auto* language = w.engine().FindFirst<LanguageSettings>();
    ASSERT_NE(language, nullptr);
    Settings()->Show();
    w.Step();
    const auto& locales = eng::Localization::AvailableLocales();
    // With a single language the first and the last would be the same and wrapping would show
    // nothing; the last part also reads the second entry.
    ASSERT_GE(locales.size(), 2u);
    EXPECT_EQ(language->languageLabel->text, "English");
    ASSERT_NE(language->flagIcon->sprite, nullptr);
    EXPECT_EQ(language->flagIcon->sprite->name, "en");

    // Left from the first is the last.
    language->leftButton->Press();
    // The flag must be up as soon as the press returns, with no frame in between, since it is what
    // makes the next presses ignored.
    EXPECT_TRUE(language->isChanging);
    language->leftButton->Press();  // still applying: ignored
    language->rightButton->Press();
    // The change takes frames to finish, so the checks wait for the flag to drop. The limit keeps
    // a change that hangs from blocking the test.
    ASSERT_TRUE(w.StepUntil([&] { return !language->isChanging; }, 2));
    EXPECT_EQ(eng::Localization::SelectedLocaleCode(), locales.back().code);
    EXPECT_EQ(Prefs::GetString("selected-locale"), locales.back().code);
    EXPECT_EQ(language->languageLabel->text, locales.back().nativeName);
    EXPECT_EQ(language->flagIcon->sprite->name, locales.back().code);

    // Right from the last is the first.
    language->rightButton->Press();
    ASSERT_TRUE(w.StepUntil([&] { return !language->isChanging; }, 2));
    EXPECT_EQ(eng::Localization::SelectedLocaleCode(), locales.front().code);

    // A language with no flag of its name keeps the flag shown.
    std::erase_if(language->flagSprites, [&](const auto& s) { return s->name == locales[1].code; });
    // Remembers the first language's flag. The press moves on to the second entry, whose sprite
    // was just removed, so the locale must change while the picture stays.
    auto shown = language->flagIcon->sprite;
    language->rightButton->Press();
    ASSERT_TRUE(w.StepUntil([&] { return !language->isChanging; }, 2));
    EXPECT_EQ(eng::Localization::SelectedLocaleCode(), locales[1].code);
    EXPECT_EQ(language->flagIcon->sprite, shown);
}

TEST_F(MenuFixture, ASwitchedLanguageRelabelsTheMenus) {
    auto* language = w.engine().FindFirst<LanguageSettings>();
    eng::Label* back = Settings()->backButton->gameObject()->GetComponentInChildren<eng::Label>(true);
    ASSERT_NE(back, nullptr);
    Settings()->Show();
    w.Step();
    EXPECT_EQ(back->text, "Back");
    // SetLocale takes a position in the list, so German is looked up by its code and the test
    // doesn't depend on the order. A result of -1 stops the test before it is used.
    const int de = [] {
        const auto& l = eng::Localization::AvailableLocales();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].code == "de") return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(de, 0);
    // Starts the change directly, as the number of button presses needed would depend on the list.
    language->StartRoutine(language->SetLocale(de));
    ASSERT_TRUE(w.StepUntil([&] { return !language->isChanging; }, 2));
    w.Step();
    EXPECT_EQ(back->text, "Zurück");
    EXPECT_EQ(language->languageLabel->text, "Deutsch");
    Restart(*this);
    EXPECT_EQ(eng::Localization::SelectedLocaleCode(), "de");
}

TEST_F(MenuFixture, ConsentIsOnByDefaultAndARefusalLasts) {
    eng::Toggle* consent = Settings()->analyticsConsentToggle.Get();
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(consent->isOn());
    w.StepSeconds(1);
    EXPECT_TRUE(eng::Services::Analytics().IsCollecting());

    consent->SetIsOn(false);
    EXPECT_EQ(Prefs::GetInt("AnalyticsConsent", -1), 0);
    // Refusing must stop the collecting at once; no frame is stepped after the switch.
    EXPECT_FALSE(eng::Services::Analytics().IsCollecting());

    Restart(*this);
    // The switch is read from the new scene's settings, because the earlier pointer belongs to the
    // scene that was replaced.
    EXPECT_FALSE(Settings()->analyticsConsentToggle->isOn());
}
