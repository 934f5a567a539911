/*
 * Feeds mutated save texts through the clipboard into the import of a running game and checks how
 * each is handled. A text comes from the corpus, gets a marker, is changed one to three times and
 * may be Base64-encoded. A refused text must show a red hint and leave the save file, the cloud
 * copy and the running SaveData as they were; an accepted one must reload the game and leave a
 * file that loads. One game serves all inputs, so an accepted text becomes the state for the next,
 * and the cloud queue has to settle before states are compared.
 */
#include "tools/fuzz-import/ImportFuzzer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>

#include "General/Helper.h"
#include "General/Platforms/GooglePlayManager.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/FileSystemSaveStorage.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "UI/Pause Menu/SaveDataPanel.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/services/GamesService.h"
#include "engine/services/Services.h"
#include "engine/ui/Label.h"

namespace {

// Mixes valid values of unexpected types and sizes, such as integers one past the 32-bit and
// 64-bit limits and 1e999, which no double can hold, with lone punctuation that breaks the syntax.
const char* const FRAGMENTS[] = {
    "null",
    "[]",
    "{}",
    "0",
    "-1",
    "1e308",
    "-1e308",
    "1e999",
    "-0.0",
    "9223372036854775808",
    "-9223372036854775809",
    "2147483648",
    "\"NaN\"",
    "\"Infinity\"",
    "\"-Infinity\"",
    "true",
    "\"\"",
    "\"\\u0000\"",
    "\"\\ud800\"",
    "{\"id\": null}",
    "[null, 1, \"x\"]",
    "\"layerOne\"",
    ",",
    ":",
    "\"",
    "{",
    "}",
    "[",
    "]",
    "\"currentAct\": 0",
    "\"currentAct\": 6",
    "\"money\": \"NaN\"",
    "\"tokens\": -1e308",
};

// Judges by the first character alone, so a colon inside a string such as "10:30" also qualifies;
// the result does not have to be valid JSON.
bool IsValueStart(char c) {
    return c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n' || c == '[' ||
           c == '{';
}

}  // namespace

ImportFuzzer::ImportFuzzer(uint64_t seed, std::vector<std::string> corpus)
    : random_(seed), corpus_(std::move(corpus)) {
    // Guarantees Next an entry to pick, even if the corpus folder was empty or absent.
    if (corpus_.empty()) corpus_.push_back("{}");
}

std::vector<std::string> ImportFuzzer::LoadCorpus(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) paths.push_back(e.path());
    // Directory order is unspecified and entries are picked by index, so without sorting one seed
    // could give different inputs on different machines.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> out;
    for (const auto& p : paths)
        if (auto text = eng::Files::ReadText(p.string())) out.push_back(*text);
    return out;
}

std::string ImportFuzzer::Mutate(std::string text) {
    // An earlier round may have cut the text down to nothing, and the cases below need at least
    // one character to pick.
    if (text.empty()) text = "{}";
    switch (Pick(8)) {
        case 0:  // truncation
            text.resize(Pick(text.size() + 1));
            break;
        case 1:  // byte flips
            for (int i = 0, n = 1 + static_cast<int>(Pick(4)); i < n && !text.empty(); ++i)
                text[Pick(text.size())] ^= static_cast<char>(1 << Pick(8));
            break;
        case 2: {  // a JSON fragment spliced in
            text.insert(Pick(text.size() + 1), FRAGMENTS[Pick(std::size(FRAGMENTS))]);
            break;
        }
        case 3:  // a value swapped for another type, a null, or an extreme number
        case 4: {
            // Looks for the nearest colon before a random position: in {"a": 12} with the position
            // on the 2, the span 12 is replaced, giving for example {"a": null}. Without a colon
            // before the position the text stays as it is.
            for (int tries = 0; tries < 16; ++tries) {
                size_t at = Pick(text.size());
                size_t colon = text.rfind(':', at);
                if (colon == std::string::npos) break;
                size_t start = text.find_first_not_of(' ', colon + 1);
                if (start == std::string::npos || !IsValueStart(text[start])) continue;
                size_t end = start;
                if (text[start] == '"') {
                    // The string is taken to end at the next quote, escaped or not; without one it
                    // runs to the end of the text.
                    end = text.find('"', start + 1);
                    end = end == std::string::npos ? text.size() : end + 1;
                } else if (text[start] == '[' || text[start] == '{') {
                    end = start + 1;  // only the opening bracket: the rest stays, unbalanced or not
                } else {
                    while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != '}' &&
                           text[end] != ']')
                        ++end;
                }
                text.replace(start, end - start, FRAGMENTS[Pick(std::size(FRAGMENTS))]);
                break;
            }
            break;
        }
        case 5: {  // deep nesting
            static const size_t depths[] = {63, 64, 65, 200, 5000, 50000};
            size_t depth = depths[Pick(std::size(depths))];
            size_t at = text.find(':', Pick(text.size()));
            std::string nest = std::string(depth, '[') + std::string(depth, ']');
            // Without a colon, the nest opens a new object and the first character of the text is
            // dropped. Otherwise the old value moves to a new member: with depth 2, {"a": 1}
            // becomes {"a": [[]], "b": 1}.
            if (at == std::string::npos)
                text = "{\"a\": " + nest + "," + text.substr(text.empty() ? 0 : 1);
            else
                text.insert(at + 1, " " + nest + ", \"b\":");
            break;
        }
        case 6: {  // a huge member
            size_t at = text.find('{');
            if (at != std::string::npos)
                text.insert(at + 1,
                            "\"huge\": \"" + std::string(Pick(2) ? 5 * 1024 * 1024 : 64 * 1024, 'x') + "\",");
            break;
        }
        default: {  // a member duplicated with another value
            size_t at = text.find("\"currentAct\"");
            // The new member goes in front of the old one, so the key appears twice and the parser
            // has to choose.
            if (at != std::string::npos) text.insert(at, "\"currentAct\": " + std::to_string(Pick(9)) + ", ");
            break;
        }
    }
    return text;
}

std::string ImportFuzzer::Next() {
    std::string text = corpus_[Pick(corpus_.size())];
    // The marker: a member nothing reads, and the version text that an import replaces.
    size_t brace = text.find('{');
    if (brace != std::string::npos) text.insert(brace + 1, std::string("\"note\": \"") + MARKER + "\",");
    size_t version = text.find("\"gameVersion\": \"");
    // 16 is the length of the searched text, so the marker lands at the start of the version
    // value.
    if (version != std::string::npos) text.insert(version + 16, MARKER);
    for (int i = 0, n = 1 + static_cast<int>(Pick(3)); i < n; ++i) text = Mutate(std::move(text));
    // Encoding comes after the mutations, so the Base64 itself is intact and the damage sits in
    // the decoded text.
    if (Pick(10) < 3) text = Helper::Base64Encode(text);
    return text;
}

ImportFuzzer::Stats ImportFuzzer::Run(eng::TestWorld& w, double seconds, int maxInputs) {
    Stats stats;
    GooglePlayManager::SetCurrent(nullptr);
    GooglePlayManager::Current().IsInitialized = true;
    // The signed-in fake is installed before the scene loads, so cloud saves land in a map that
    // can be compared.
    auto games = std::make_shared<eng::FakeGamesService>();
    games->authenticated = true;
    eng::Services::SetGamesService(games);
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.StepSeconds(0.5f);

    const std::string savePath = eng::Files::Join(w.DataPath(), "save.json");
    auto settle = [&] { return w.StepUntil([] { return CloudSaveQueue::Instance().IsIdle(); }, 5.0f); };
    auto cloudBytes = [&] {
        auto it = games->savedGames.find("save");
        return it == games->savedGames.end() ? std::string("<none>") : it->second;
    };
    // Adds to both lists together, so a message and its input share an index. One input can add
    // several entries.
    auto fail = [&](const std::string& input, const std::string& what) {
        stats.failures.push_back("input " + std::to_string(stats.inputs) + ": " + what);
        stats.failingInputs.push_back(input);
    };

    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (stats.inputs < maxInputs && std::chrono::steady_clock::now() < until) {
        const std::string input = Next();
        ++stats.inputs;
        // Lets uploads from the previous input finish, or they would look like changes made by
        // this one.
        settle();
        // Looked up anew for each input, since an accepted import reloads the game.
        SettingsMenu* settings = SettingsMenu::Current();
        eng::GameObject* panelObject = settings ? settings->savePanel.Get() : nullptr;
        if (!panelObject) {
            fail(input, "no save panel in the game scene");
            break;
        }
        panelObject->SetActive(true);
        SaveDataPanel* panel = panelObject->GetComponent<SaveDataPanel>();
        const std::string fileBefore = eng::Files::ReadText(savePath).value_or("<none>");
        const std::string cloudBefore = cloudBytes();
        // Kept only to compare identity: after a refusal it must still be the current object,
        // after an acceptance a different one.
        SaveData* running = SaveData::Current();
        eng::Platform::SetClipboardText(input);
        // Cleared so that a marker found below belongs to this input.
        w.log().Clear();
        bool imported = false;
        try {
            imported = panel->Import();
        } catch (const std::exception& e) {
            // An input that throws counts as neither refused nor accepted, so those two can add up
            // to less than inputs.
            fail(input, std::string("exception: ") + e.what());
            continue;
        }
        if (w.log().Contains(MARKER)) fail(input, "the marker reached the log");
        if (!imported) {
            ++stats.refused;
            eng::Label* label = panel->label.Get();
            if (!label || label->color.r != 1.0f || label->color.g != 0.0f)
                fail(input, "refused without a red hint");
            // Gives a late reload or upload the chance to show before the comparisons.
            w.Step(2);
            settle();
            if (SaveData::Current() != running) fail(input, "refused but the game reloaded");
            if (eng::Files::ReadText(savePath).value_or("<none>") != fileBefore)
                fail(input, "refused but the file changed");
            if (cloudBytes() != cloudBefore) fail(input, "refused but the cloud copy changed");
            continue;
        }
        ++stats.accepted;
        if (!w.StepUntil(
                [&] { return SaveData::HasSaveFileLoaded() && SaveData::CurrentShared().get() != running; },
                2.0f)) {
            fail(input, "accepted but the game did not reload");
            continue;
        }
        w.Step(5);
        std::shared_ptr<SaveData> stored;
        // Tests that the stored file loads; its content is not compared with the input.
        if (!FileSystemSaveStorage().TryLoad("save", stored))
            fail(input, "accepted but the file does not read back");
        settle();
    }
    return stats;
}
