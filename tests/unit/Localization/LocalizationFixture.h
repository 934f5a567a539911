#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Localization/LocalizableLabel.h"
#include "Localization/LocalizationManager.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"

// A label that only keeps what it is given.
class FakeLabel : public LocalizableLabel {
public:
    LabelFontState state;
    std::string text;
    int refreshes = 0;
    LabelFontState GetFontState() const override { return state; }
    void SetFontState(const LabelFontState& s) override { state = s; }
    void RefreshFont() override { ++refreshes; }
    std::string GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
};

// Three locales and a small "UI" table of our own, so these tests do not move with the content.
class LocalizationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = eng::Files::Join(w.DataPath(), "loc");
        eng::Files::CreateDirectories(eng::Files::Join(root, "UI"));
        Write("locales.json", R"({"locales": [
            {"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}, {"code": "ja", "name": "日本語"}]})");
        Write("UI/en.json", R"({"ok": "OK", "level": "Level {x} of {x}", "plain": "No value here",
            "Lucky Cat_name": "Lucky Cat", "Lucky Cat_description": "Purrs at winners",
            "Lucky Cat_unlockDescription": "Win once", "Lucky Cat_rewardDescription": "+1 luck"})");
        Write("UI/de.json", R"({"ok": "OK", "level": "Stufe {x} von {x}", "Lucky Cat_name": "Glückskatze"})");
        Write("UI/ja.json", R"({"ok": "OK", "level": "レベル {x} / {x}"})");
        eng::Localization::SetRootPath(root);
        w.EmptyScene();
    }
    void TearDown() override { eng::Localization::SetRootPath(""); }

    void Write(const std::string& name, const std::string& text) {
        eng::Files::WriteText(eng::Files::Join(root, name), text);
    }

    // The manager on its own object, past its first frame.
    LocalizationManager* AddManager(std::vector<FallbackFontEntry> mappings = {}) {
        auto* m = eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        m->fontMappings = std::move(mappings);
        w.Step();
        return m;
    }

    // Selects through the localization system and steps until it is applied.
    void Select(const std::string& code) {
        eng::Future<bool> f = eng::Localization::SelectLocale(code);
        w.StepUntil([&] { return f.IsReady(); }, 1.0f);
    }

    eng::TestWorld w;
    std::string root;
};
