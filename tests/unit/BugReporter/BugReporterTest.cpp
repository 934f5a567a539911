/*
 * Runs a BugReporter in a headless TestWorld and checks the zip it leaves behind, the log it
 * captures and what the player sees. Most tests put a reporter of their own into an empty scene;
 * two load the shipped "Game" scene and take the one it brings. RunReport starts a report and
 * steps the world until a new archive path shows up. After that, ReadZip gives the entries by
 * name, while the test platform's record tells which addresses and folders were opened. A world
 * needs its scene before AddReporter, and the tests step once before they use the new reporter.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tarnwick/Debug Tools/BugReporter.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/ui/Label.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Entry name -> contents of a zip archive; empty when it cannot be opened.
std::map<std::string, std::string> ReadZip(const std::string& path) {
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        // An entry that cannot be described or opened is left out of the map, so a test sees it as
        // absent.
        if (zip_stat_index(zip, i, 0, &st) != 0) continue;
        // The buffer takes the entry's unpacked size, so a single read fills it. The string keeps
        // its length, which lets the picture's zero bytes through.
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(zip, i, 0);
        if (!f) continue;
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_close(zip);
    return out;
}

// The address is set before the caller's first step. Left empty, it stands for a build without a
// feedback form.
BugReporter* AddReporter(const std::string& url = "") {
    BugReporter* r = GameObject::Create("BugReporter")->AddComponent<BugReporter>();
    r->bugReportFormURL = url;
    return r;
}

// A report ends some frames after ReportBug returns, so the end is read from LastArchivePath
// changing. The old path is copied before the call, which lets the helper work for a second report
// in the same world as well. False means that no new path appeared within 2 seconds.
bool RunReport(TestWorld& w, BugReporter* r) {
    const std::string before = r->LastArchivePath();
    r->ReportBug(false);
    return w.StepUntil([&] { return r->LastArchivePath() != before; }, 2.0f);
}

// Counts only plain files ending in .zip directly in the folder; subfolders are neither counted
// nor entered.
size_t ArchiveCount(const std::string& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".zip") ++n;
    return n;
}

}  // namespace

TEST(BugReporter, CapturedLineCarriesLocalTimeAndKindAndTraceForErrors) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    w.Step();
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 126 and 2 give 2026 and March, the
    // "2026-03-02" expected below.
    tm.tm_year = 126, tm.tm_mon = 2, tm.tm_mday = 2, tm.tm_hour = 9, tm.tm_min = 5, tm.tm_sec = 7;
    // A frozen clock reads its calendar time in UTC, whatever the machine's zone.
    Clock::Freeze(std::chrono::system_clock::from_time_t(timegm(&tm)));
    r->HandleLog("boom", "at Foo()", LogType::Error);
    r->HandleLog("careful", "ignored trace", LogType::Warning);
    // This line is not handed to the reporter, so it reaches the captured text only if the
    // reporter listens to the engine's log. Info lines carry the kind "Log".
    Log::Info("through the engine");
    const std::string text = r->CapturedLog();
    EXPECT_NE(text.find("[2026-03-02 09.05.07, Error] boom\nat Foo()\n"), std::string::npos) << text;
    // The closing "[" is the start of the next entry: nothing, not even the trace, may stand
    // between the warning and it.
    EXPECT_NE(text.find("[2026-03-02 09.05.07, Warning] careful\n["), std::string::npos) << text;
    EXPECT_EQ(text.find("ignored trace"), std::string::npos);
    EXPECT_NE(text.find("[2026-03-02 09.05.07, Log] through the engine\n"), std::string::npos) << text;
}

TEST(BugReporter, ArchiveHoldsScreenshotLogSaveAndPreviousLog) {
    TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.Step(2);
    SaveManager* save = SaveManager::Current();
    ASSERT_NE(save, nullptr);
    // Saved and exported before the report, so the archive's "save" entry can be compared with
    // this text byte for byte.
    save->Save();
    const std::optional<std::string> exported = save->Export();
    ASSERT_TRUE(exported.has_value());
    ASSERT_TRUE(Files::WriteText(Files::Join(w.DataPath(), "Player-prev.log"), "last launch"));

    // The game keeps its own reporter, built with the persistent objects.
    BugReporter* r = BugReporter::Current();
    ASSERT_NE(r, nullptr);
    r->bugReportFormURL = "https://example.test/form?v={version}&p={platform}";
    Log::Warning("something odd happened");
    ASSERT_TRUE(RunReport(w, r));

    const auto entries = ReadZip(r->LastArchivePath());
    ASSERT_TRUE(entries.count("Screenshot.png"));
    // A PNG file begins with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(entries.at("Screenshot.png").substr(1, 3), "PNG");
    ASSERT_TRUE(entries.count("log.txt"));
    EXPECT_NE(entries.at("log.txt").find("something odd happened"), std::string::npos);
    ASSERT_TRUE(entries.count("save"));
    EXPECT_EQ(entries.at("save"), *exported);
    ASSERT_TRUE(entries.count("Player-prev.log"));
    EXPECT_EQ(entries.at("Player-prev.log"), "last launch");

    const std::string name = fs::path(r->LastArchivePath()).filename().string();
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the prefix.
    EXPECT_EQ(name.rfind("Bug Report ", 0), 0u) << name;
    EXPECT_NE(name.find(" Please send me to the developers.zip"), std::string::npos) << name;
    EXPECT_EQ(fs::path(r->LastArchivePath()).parent_path(), fs::path(r->GetBugReportsDirectory()));
    EXPECT_EQ(fs::path(r->GetBugReportsDirectory()).parent_path(), fs::path(w.DataPath()));
}

TEST(BugReporter, WithoutSaveManagerOrPreviousLogTheArchiveHasNeither) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    w.Step();
    ASSERT_TRUE(RunReport(w, r));
    const auto entries = ReadZip(r->LastArchivePath());
    EXPECT_TRUE(entries.count("Screenshot.png"));
    EXPECT_TRUE(entries.count("log.txt"));
    EXPECT_FALSE(entries.count("save"));
    EXPECT_FALSE(entries.count("Player-prev.log"));
    // The exact count also rules out any further entry the checks above do not name.
    EXPECT_EQ(entries.size(), 2u);
    // No form set for the build: nothing is opened, and the player is not left guessing in the log.
    EXPECT_TRUE(w.platform().openedUrls.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Warning, "no feedback form"));
}

TEST(BugReporter, FormAddressComesFromTheSettingWithPlaceholdersFilled) {
    struct Case {
        std::string setting;
        std::string expectedPart;
    };
    // An address without placeholders is opened as it is. The platform's "Mobile Android" must
    // arrive with its space as %20. The third address uses {version} twice, and as no brace may be
    // left in the opened one, both must be filled, whatever the version is.
    for (const Case& c : {Case{"https://forms.example.test/plain", "https://forms.example.test/plain"},
                          Case{"https://f.test/?p={platform}", "https://f.test/?p=Mobile%20Android"},
                          Case{"https://f.test/?v={version}&v2={version}", "&v2="}}) {
        // Each case has a world of its own, so the count of one opened address belongs to this
        // report alone.
        TestWorld w;
        w.EmptyScene();
        BugReporter* r = AddReporter(c.setting);
        w.Step();
        ASSERT_TRUE(RunReport(w, r));
        ASSERT_EQ(w.platform().openedUrls.size(), 1u) << c.setting;
        const std::string opened = w.platform().openedUrls[0];
        EXPECT_NE(opened.find(c.expectedPart), std::string::npos) << opened;
        EXPECT_EQ(opened.find('{'), std::string::npos) << opened;
        EXPECT_TRUE(w.log().Contains("url: " + opened));
        EXPECT_FALSE(w.platform().revealedFolders.empty());
    }
}

TEST(BugReporter, RepeatedReportsInTheSameSecondKeepEveryArchive) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    w.Step();
    ASSERT_TRUE(RunReport(w, r));
    const std::string first = r->LastArchivePath();
    // This marker tells the archives apart: it must be missing from the first and present in the
    // second, which also shows that the first was not written over.
    Log::Info("between the reports");
    ASSERT_TRUE(RunReport(w, r));
    const std::string second = r->LastArchivePath();
    EXPECT_NE(first, second);
    EXPECT_TRUE(Files::Exists(first));
    EXPECT_TRUE(Files::Exists(second));
    EXPECT_EQ(ReadZip(first).at("log.txt").find("between the reports"), std::string::npos);
    EXPECT_NE(ReadZip(second).at("log.txt").find("between the reports"), std::string::npos);
}

TEST(BugReporter, PruningKeepsTheTenNewestThenAddsOne) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    w.Step();
    const std::string folder = r->GetBugReportsDirectory();
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 12; ++i) {
        const std::string path = Files::Join(folder, "old " + std::to_string(i) + ".zip");
        ASSERT_TRUE(Files::WriteText(path, "x"));
        // The times are set by hand because files written in one go could share theirs. "old 0" is
        // 100 hours old and "old 11" only 89, so a higher number is newer.
        fs::last_write_time(path, now - std::chrono::hours(100 - i));
    }
    ASSERT_TRUE(RunReport(w, r));
    // Of the 12 old archives, 0 and 1 go and 2 to 11 stay, which is ten; the new report makes 11.
    EXPECT_EQ(ArchiveCount(folder), 11u);
    EXPECT_FALSE(Files::Exists(Files::Join(folder, "old 0.zip")));
    EXPECT_FALSE(Files::Exists(Files::Join(folder, "old 1.zip")));
    EXPECT_TRUE(Files::Exists(Files::Join(folder, "old 2.zip")));
    EXPECT_TRUE(fs::is_directory(r->GetCurrentBugReportDirectory()));
}

// KeepPreviousLog is static and needs no reporter or scene. It moves the log rather than copying
// it: afterwards the old name is free and the text is found under the previous log's name.
TEST(BugReporter, LastLaunchLogBecomesThePreviousLog) {
    TestWorld w;
    const std::string log = Files::Join(w.DataPath(), "log.txt");
    const std::string previous = Files::Join(w.DataPath(), "Player-prev.log");
    BugReporter::KeepPreviousLog(log);  // first launch: nothing to keep
    EXPECT_FALSE(Files::Exists(previous));
    ASSERT_TRUE(Files::WriteText(log, "launch one"));
    BugReporter::KeepPreviousLog(log);
    EXPECT_FALSE(Files::Exists(log));
    EXPECT_EQ(Files::ReadText(previous).value_or(""), "launch one");
}

// Three threads keep logging while the main thread steps a report, so lines arrive as the log is
// being gathered.
TEST(BugReporter, LinesLoggedFromOtherThreadsDuringAReportStayWhole) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    w.Step();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&stop, t] {
            while (!stop) {
                Log::Info("worker " + std::to_string(t) + " says hello");
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    // The result is kept and asserted only after the join. A fatal assertion here would leave the
    // test with threads still running, and destroying a joinable std::thread ends the whole
    // program.
    const bool done = RunReport(w, r);
    stop = true;
    for (auto& t : threads) t.join();
    ASSERT_TRUE(done);
    const std::string text = ReadZip(r->LastArchivePath()).at("log.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Walks the text from newline to newline. As the text was just seen to end in one, no rest is
    // skipped. A line cut or mixed by another thread would lack the "[" at its start or the "] "
    // after its kind.
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("[", 0), 0u) << line;
        EXPECT_NE(line.find("] "), std::string::npos) << line;
    }
}

TEST(BugReporter, StatusLabelShowsDuringTheReportThenFadesOut) {
    TestWorld w;
    w.EmptyScene();
    BugReporter* r = AddReporter();
    Label* label = GameObject::Create("Status")->AddComponent<Label>();
    // Starts fully transparent and inactive, so both the alpha of 1 and the active object seen
    // later must come from the report.
    label->color = {0.2f, 0.4f, 0.6f, 0.0f};
    label->gameObject()->SetActive(false);
    r->label = label;
    w.Step();
    ASSERT_TRUE(RunReport(w, r));
    EXPECT_TRUE(label->gameObject()->activeSelf());
    // RunReport returns as soon as the archive is there, before the fade has begun. Only alpha
    // changes; red keeps its 0.2.
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    EXPECT_FLOAT_EQ(label->color.r, 0.2f);
    EXPECT_FALSE(label->text.empty());
    EXPECT_TRUE(w.StepUntil([&] { return !label->gameObject()->activeSelf(); }, 4.0f));
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
}

TEST(BugReporter, F8InTheShippedGameShowsTheStatusOnItsPillAndOpensTheReportsFolder) {
    TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    BugReporter* r = BugReporter::Current();
    ASSERT_NE(r, nullptr);
    Label* label = r->label.Get();
    ASSERT_NE(label, nullptr) << "the persistent scene builds the status label";
    // The label sits on a separate group object that is shown and hidden as a whole, so the checks
    // use activeInHierarchy, which takes parents into account.
    GameObject* pill = r->labelGroup.Get();
    ASSERT_NE(pill, nullptr);
    EXPECT_FALSE(pill->activeInHierarchy()) << "hidden until a report runs";

    w.PressKey(Key::F8);
    ASSERT_TRUE(w.StepUntil([&] { return pill->activeInHierarchy(); }, 1.0f));
    EXPECT_EQ(label->text, "Gathering bug report data...");
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
    // No report has run in this world yet, so the path is empty until the first archive is done.
    ASSERT_TRUE(w.StepUntil([&] { return !r->LastArchivePath().empty(); }, 2.0f));
    ASSERT_FALSE(w.platform().revealedFolders.empty());
    EXPECT_EQ(w.platform().revealedFolders.back(), r->GetBugReportsDirectory());
    EXPECT_TRUE(w.StepUntil([&] { return !pill->activeInHierarchy(); }, 4.0f)) << "and fades out again";
}
