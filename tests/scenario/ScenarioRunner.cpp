// Plays one scenario file against the real game, headless, on a 1920x1080 screen. A scenario is JSON:
//   { "description": "...", "seed": 1, "frameDelta": 0.0166,
//     "files": { "save.json": "fixtures/x.json" },   // copied into the data folder first
//                                                    // ("prefs.json": the preferences a launch reads)
//     "steps": [ ... ] }
//
// Steps (one key names the step; the others are its options):
//   {"load": "Game"}                       load a scene, complete the load and run its first frame
//                                          (Start), so the map shows what the first drawn frame shows
//   {"frames": 10}   {"seconds": 1.5}      step frames / game seconds at the fixed delta
//   {"frameDelta": 0.1}                    the fixed delta from here on: a long wait (a credit roll,
//                                          a timer of minutes) on coarse frames plays the same game
//                                          seconds in fewer frames; set it back before fine input
//   {"pointer": "down"|"up"|"move", "at": [x, y]}   raw pointer, screen pixels (y down); or "on": TARGET
//   {"key": "Q"}                           press and release: A-Z, 0-9, F1-F12, Escape, Space, Enter,
//                                          Tab, Backspace, Delete, Left, Right, Up, Down, LeftShift, LeftCtrl
//   {"keyDown": "Space"}  {"keyUp": "Space"}   hold a key (one frame) and let it go (one frame); the
//                                          steps in between play with the key held
//   {"type": "text"}                       text typed into the focused input field (one frame)
//   {"scroll": -3, "at": TARGET | [x, y]}  mouse wheel over a point (scroll views); one frame
//   {"click": TARGET}                      move, press, release on the target's centre (a frame each)
//   {"press": TARGET}                      move there and press (held until a "release")
//   {"release": TARGET}                    release there ({"release": true}: where the pointer is)
//   {"drag": TARGET, "to": TARGET | [x, y], "steps": 8}   press, move in steps, release; or "by": [dx, dy]
//   {"scratch": TARGET, "rows": 6}         one held stroke zigzagging across the target's rectangle
//   {"scratchCard": true, "passes": 4}     a stroke over each window of the open card not yet
//                                          revealed, again until all are (at most "passes" rounds)
//   {"waitFor": TARGET, "budget": 5}       step until the target is on the map (and reachable)
//   {"until": CONDITION, "budget": 5}      step until the condition holds (game seconds)
//   {"expect": CONDITION}                  fail unless the condition holds now
//   {"remember": {"probe": NAME, "arg": ...}, "as": "key"}   keep a probe's value for a later "sameAs"
//   {"restart": true}                      quit as the game does (save), then start a fresh game on a
//                                          copy of the data folder (load the scene again afterwards)
//   {"printMap": true}                     print the UI map to stderr (while writing a scenario)
//   {"reseed": 7}                          seed the game's random generator again, so the draws of the
//                                          next action do not hang on everything played before it
//
// With ST_SCENARIO_TIMES set in the environment each step's wall time is printed to stderr, to find
// what makes a scenario slow.
//
// TARGET is looked up in the UI map (General/UIMapWriter, the same document `--ui-map` writes):
//   "Name"   the first control whose object name, path ending ("Panel/Name") or label text is Name,
//            preferring one that nothing covers; else a window of the open card ("Slot0"); else a
//            table item by id ("Day Job") or label
//   {"name": n, "label": l, "path": p}     a control matching every given field
//   {"item": "Day Job"}   {"slot": "Slot0"}   a table item by id / a window of the open card
//   {"horizon": true}                      the ending's horizon window being scratched
//   {"gadget": "Trash Can"}               a table object by name, at its position on screen
//   any of these with "index": N          the N-th match (from 0)
// A click, press or drag on a control that something covers fails.
//
// CONDITION: {"probe": NAME, "arg": "...", "equals" | "notEquals" | "atLeast" | "atMost" | "contains": v}
//            or "sameAs" / "notSameAs": "key" (equal to / other than the value remembered under that
//            key), or "moreThan": "key" (a number above the one remembered)
// Probes (ScenarioProbes.cpp):
//   activeScene, loadedSceneCount, persistentServicesUp, time, timeScale, quitRequested,
//   transition ("none", "clear", "covering", "covered", "uncovering"),
//   music (the type name of the track sounding, "" for none), soundPlayed / soundCount (arg: sound id,
//   from the audio recorder), liveFlakes (scratch flakes alive), pref (arg: key; null when unset),
//   money, ticketLevel (arg: ticket id), label (arg: object name or path end of a label; its text
//   without markup), tableItemCount, playerState (0 hovering, 1 holding, 2 scratching), panelOverlay,
//   panelOpen (arg: object name or path end, "Pause Menu/Panel"; active and not faded out),
//   openTicket (id of the open card, ""), fileExists / fileText (arg: path in the data folder),
//   fileJson (arg: path, "pointer": "/a/b"; null when absent),
//   liveSave ("pointer": "/layerOne/souls"; the running game's save document, null when absent),
//   finishedTickets (tickets waiting on the scratch bot's output),
//   onMap (arg: a TARGET string, or "target": {...}; on the map and, for a control, reachable),
//   controlLabels (arg: object name; labels of the controls below it, top to bottom, left to right),
//   callQueued (arg: dialogue id; queued or playing on the phone),
//   ending (arg: "isEnding", "waiting", "slotIndex", or "slot": the horizon window's name, "" for none),
//   onboardingHint (object name of the tutorial pointer that can be seen now, "" for none),
//   sprite (arg: object name; the name of the sprite its renderer or image shows, null without one),
//   shown (arg: object name or path end; active in the hierarchy),
//   slotIcons (the icon sprite name of each window of the open card, in order).
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "General/UIMapWriter.h"
#include "Save System/AutoSaver.h"
#include "Scenes/GameScenes.h"
#include "ScenarioProbes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

int Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "scenario failed at %s: %s\n", where.c_str(), what.c_str());
    return 1;
}

std::map<std::string, json> g_remembered;

bool Check(const json& cond, std::string& detail) {
    json value;
    std::string error;
    if (!ReadProbe(cond, value, error)) {
        detail = error;
        return false;
    }
    detail = cond.value("probe", "") + (cond.contains("arg") ? "(" + cond["arg"].dump() + ")" : "") + " = " +
             value.dump();
    if (cond.contains("equals")) return value == cond["equals"];
    if (cond.contains("sameAs")) {
        auto it = g_remembered.find(cond["sameAs"].get<std::string>());
        if (it == g_remembered.end()) {
            detail += " (nothing remembered as " + cond["sameAs"].dump() + ")";
            return false;
        }
        detail += " (remembered " + it->second.dump() + ")";
        return value == it->second;
    }
    if (cond.contains("notSameAs")) {
        auto it = g_remembered.find(cond["notSameAs"].get<std::string>());
        if (it == g_remembered.end()) {
            detail += " (nothing remembered as " + cond["notSameAs"].dump() + ")";
            return false;
        }
        detail += " (remembered " + it->second.dump() + ")";
        return value != it->second;
    }
    if (cond.contains("moreThan")) {
        auto it = g_remembered.find(cond["moreThan"].get<std::string>());
        if (it == g_remembered.end() || !it->second.is_number()) {
            detail += " (no number remembered as " + cond["moreThan"].dump() + ")";
            return false;
        }
        detail += " (remembered " + it->second.dump() + ")";
        return value.is_number() && value.get<double>() > it->second.get<double>();
    }
    if (cond.contains("notEquals")) return value != cond["notEquals"];
    if (cond.contains("atLeast"))
        return value.is_number() && value.get<double>() >= cond["atLeast"].get<double>();
    if (cond.contains("atMost"))
        return value.is_number() && value.get<double>() <= cond["atMost"].get<double>();
    if (cond.contains("contains")) {
        if (value.is_string() && cond["contains"].is_string())
            return value.get<std::string>().find(cond["contains"].get<std::string>()) != std::string::npos;
        if (value.is_array())
            for (const json& v : value)
                if (v == cond["contains"]) return true;
        return false;
    }
    detail += " (no comparison given)";
    return false;
}

class Runner {
public:
    Runner(const std::filesystem::path& file, const json& scenario) : file_(file), scenario_(scenario) {
        options_.seed = scenario.value("seed", 1234);
        options_.frameDelta = scenario.value("frameDelta", 1.0f / 60.0f);
    }

    int Run() {
        StartWorld();
        const json files = scenario_.value("files", json::object());
        for (auto& [name, source] : files.items()) {
            std::filesystem::path from = file_.parent_path() / source.get<std::string>();
            std::error_code ec;
            std::filesystem::copy_file(from, std::filesystem::path(world_->DataPath()) / name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) return Fail("files", "cannot copy " + from.string() + ": " + ec.message());
        }
        // Preferences given as a file are read again, as a launch on them would read them.
        if (files.contains("prefs.json")) eng::Prefs::Reload();
        int index = 0;
        const bool printTimes = std::getenv("ST_SCENARIO_TIMES") != nullptr;
        for (const json& step : scenario_.value("steps", json::array())) {
            const std::string where = "step " + std::to_string(index++) + " " + step.dump();
            std::string error;
            const auto started = std::chrono::steady_clock::now();
            if (!RunStep(step, error)) {
                SetProbeWorld(nullptr);
                return Fail(where, error);
            }
            if (printTimes)
                std::fprintf(stderr, "%8.2f s wall  %s\n",
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                             where.substr(0, 120).c_str());
        }
        SetProbeWorld(nullptr);
        std::printf("scenario passed: %s\n", file_.filename().string().c_str());
        return 0;
    }

private:
    void StartWorld() {
        world_ = std::make_unique<eng::TestWorld>(options_);
        RegisterGameScenes(world_->scenes());
        SetProbeWorld(world_.get());
    }

    // Ends the game as the executable does at quit, then starts a new one on the same files.
    bool Restart(std::string& error) {
        namespace fs = std::filesystem;
        AutoSaver::SaveBeforeQuit();
        eng::Prefs::Save();
        const fs::path keep = fs::path(world_->DataPath()).string() + "-restart";
        std::error_code ec;
        fs::remove_all(keep, ec);
        fs::copy(world_->DataPath(), keep, fs::copy_options::recursive, ec);
        if (ec) {
            error = "cannot keep the data folder: " + ec.message();
            return false;
        }
        SetProbeWorld(nullptr);
        world_.reset();
        StartWorld();
        fs::copy(keep, world_->DataPath(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ec);
        fs::remove_all(keep);
        if (ec) {
            error = "cannot restore the data folder: " + ec.message();
            return false;
        }
        eng::Prefs::Reload();
        return true;
    }

    bool Locate(const json& target, MapTarget& found, std::string& error, bool mustBeReachable = true) {
        if (!FindTarget(UIMapWriter::Build(), target, found)) {
            error = "no " + target.dump() + " on the UI map";
            return false;
        }
        if (mustBeReachable && found.control && !found.reachable) {
            error = found.what + " is covered by something else";
            return false;
        }
        return true;
    }

    bool Point(const json& spec, eng::Vec2& out, std::string& error) {
        if (spec.is_array() && spec.size() == 2) {
            out = {spec[0].get<float>(), spec[1].get<float>()};
            return true;
        }
        MapTarget f;
        if (!Locate(spec, f, error)) return false;
        out = f.centre;
        return true;
    }

    void Move(eng::Vec2 p) {
        world_->PointerMove(p);
        pointer_ = p;
        world_->Step();
    }
    void Down(eng::Vec2 p) {
        world_->PointerDown(p);
        pointer_ = p;
        world_->Step();
    }
    void Up(eng::Vec2 p) {
        world_->PointerUp(p);
        pointer_ = p;
        world_->Step();
    }

    // One held stroke zigzagging across a rectangle, row by row.
    void Stroke(const eng::Rect& r, int rows) {
        bool down = false;
        for (int row = 0; row < rows; ++row) {
            const float y = r.y + r.h * (row + 0.5f) / rows;
            for (int k = 0; k <= 6; ++k) {
                float u = static_cast<float>(k) / 6;
                if (row % 2) u = 1 - u;
                const eng::Vec2 p{r.x + r.w * (0.05f + 0.9f * u), y};
                Move(p);
                if (!down) {
                    Down(p);
                    down = true;
                }
            }
        }
        Up(pointer_);
    }

    bool RunStep(const json& step, std::string& error) {
        if (step.contains("load")) {
            world_->LoadScene(step["load"].get<std::string>());
            world_->Step();
        } else if (step.contains("frameDelta")) {
            const float delta = step["frameDelta"].get<float>();
            if (!(delta > 0 && delta <= 0.25f)) {
                error = "frameDelta must lie in (0, 0.25] seconds";
                return false;
            }
            world_->SetFrameDelta(delta);
        } else if (step.contains("frames")) {
            world_->Step(step["frames"].get<int>());
        } else if (step.contains("seconds")) {
            world_->StepSeconds(step["seconds"].get<float>());
        } else if (step.contains("pointer")) {
            eng::Vec2 p{};
            if (step.contains("on")) {
                if (!Point(step["on"], p, error)) return false;
            } else {
                auto at = step.value("at", json::array({0, 0}));
                p = {at[0].get<float>(), at[1].get<float>()};
            }
            const std::string kind = step["pointer"];
            if (kind == "down")
                Down(p);
            else if (kind == "up")
                Up(p);
            else
                Move(p);
        } else if (step.contains("key")) {
            eng::Key key;
            if (!ParseKeyName(step["key"].get<std::string>(), key)) {
                error = "unknown key";
                return false;
            }
            world_->PressKey(key);
        } else if (step.contains("keyDown") || step.contains("keyUp")) {
            const bool down = step.contains("keyDown");
            eng::Key key;
            if (!ParseKeyName(step[down ? "keyDown" : "keyUp"].get<std::string>(), key)) {
                error = "unknown key";
                return false;
            }
            if (down)
                world_->KeyDown(key);
            else
                world_->KeyUp(key);
            world_->Step();
        } else if (step.contains("type")) {
            eng::InputEvent e;
            e.type = eng::InputEvent::Type::Text;
            e.text = step["type"].get<std::string>();
            eng::Input::Push(e);
            world_->Step();
        } else if (step.contains("scroll")) {
            eng::Vec2 p = pointer_;
            if (step.contains("at") && !Point(step["at"], p, error)) return false;
            Move(p);
            eng::InputEvent e;
            e.type = eng::InputEvent::Type::Scroll;
            e.scroll = step["scroll"].get<float>();
            eng::Input::Push(e);
            world_->Step();
        } else if (step.contains("click")) {
            eng::Vec2 p;
            if (!Point(step["click"], p, error)) return false;
            Move(p);
            Down(p);
            Up(p);
        } else if (step.contains("press")) {
            eng::Vec2 p;
            if (!Point(step["press"], p, error)) return false;
            Move(p);
            Down(p);
        } else if (step.contains("release")) {
            eng::Vec2 p = pointer_;
            if (!step["release"].is_boolean() && !Point(step["release"], p, error)) return false;
            Move(p);
            Up(p);
        } else if (step.contains("drag")) {
            eng::Vec2 from, to;
            if (!Point(step["drag"], from, error)) return false;
            if (step.contains("to")) {
                if (!Point(step["to"], to, error)) return false;
            } else {
                const json by = step.value("by", json::array({0, 0}));
                to = from + eng::Vec2{by[0].get<float>(), by[1].get<float>()};
            }
            const int steps = std::max(1, step.value("steps", 8));
            Move(from);
            Down(from);
            for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
            Up(to);
        } else if (step.contains("scratch")) {
            MapTarget f;
            if (!Locate(step["scratch"], f, error)) return false;
            Stroke(f.rect, std::max(1, step.value("rows", 6)));
        } else if (step.contains("scratchCard")) {
            const int passes = std::max(1, step.value("passes", 4));
            for (int pass = 0; pass < passes; ++pass) {
                const ojson doc = UIMapWriter::Build();
                if (!doc["openTicket"].is_object()) {
                    error = "no card is open";
                    return false;
                }
                if (doc["openTicket"]["allScratched"].get<bool>()) break;
                for (const ojson& slot : doc["openTicket"]["slots"])
                    if (!slot["revealed"].get<bool>()) Stroke(RectOf(slot), 6 + 2 * pass);
                world_->Step(2);
            }
        } else if (step.contains("waitFor")) {
            const float budget = step.value("budget", 10.0f);
            MapTarget f;
            const bool ok = world_->StepUntil(
                [&] {
                    return FindTarget(UIMapWriter::Build(), step["waitFor"], f) &&
                           (!f.control || f.reachable);
                },
                budget);
            if (!ok) {
                error = step["waitFor"].dump() + " did not appear within " + std::to_string(budget) + " s";
                return false;
            }
        } else if (step.contains("until")) {
            std::string detail;
            const float budget = step.value("budget", 10.0f);
            if (!world_->StepUntil([&] { return Check(step["until"], detail); }, budget)) {
                error = "not reached within " + std::to_string(budget) + " s: " + detail;
                return false;
            }
        } else if (step.contains("expect")) {
            std::string detail;
            if (!Check(step["expect"], detail)) {
                error = detail;
                return false;
            }
        } else if (step.contains("remember")) {
            json value;
            if (!ReadProbe(step["remember"], value, error)) return false;
            g_remembered[step.value("as", step["remember"].value("probe", ""))] = value;
        } else if (step.contains("reseed")) {
            eng::Random::Seed(step["reseed"].get<uint64_t>());
        } else if (step.contains("printMap")) {
            std::fprintf(stderr, "%s\n", UIMapWriter::Build().dump(1).c_str());
        } else if (step.contains("restart")) {
            return Restart(error);
        } else {
            error = "unknown step";
            return false;
        }
        return true;
    }

    std::filesystem::path file_;
    json scenario_;
    eng::TestWorld::Options options_;
    std::unique_ptr<eng::TestWorld> world_;
    eng::Vec2 pointer_{};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenario_tests FILE.json\n");
        return 2;
    }
    std::filesystem::path file = argv[1];
    std::ifstream in(file);
    if (!in) return Fail(file.string(), "cannot open");
    json scenario;
    try {
        scenario = json::parse(in);
    } catch (const std::exception& e) {
        return Fail(file.string(), e.what());
    }
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    try {
        return Runner(file, scenario).Run();
    } catch (const std::exception& e) {
        // A malformed step (a wrong type in its options) ends the scenario with the reason.
        return Fail(file.string(), e.what());
    }
}
