#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/ui/Label.h"

// Packs a report for the developers: a screenshot, the log captured since start-up, the stored save
// and the previous launch's log, zipped into "BugReports" in the data folder. Then shows the folder
// and opens the feedback form, where the player attaches the archive. Nothing is ever uploaded.
class BugReporter : public eng::SceneSingleton<BugReporter> {
public:
    // The feedback form; "{version}" and "{platform}" are filled in. Set per build; empty opens nothing.
    std::string bugReportFormURL;
    eng::Weak<eng::Label> label;
    // Shown and hidden with the label (the dark pill behind it); the label's own object when unset.
    eng::Weak<eng::GameObject> labelGroup;

    static constexpr int MAX_KEPT_REPORTS = 10;
    static constexpr const char* PREVIOUS_LOG_NAME = "Player-prev.log";
    static constexpr const char* PLATFORM_STRING = "Mobile%20Android";
    // A build (or a tester) sets the form here when the field is left empty.
    static constexpr const char* FORM_URL_VARIABLE = "ST_BUG_REPORT_FORM_URL";

    BugReporter();

    // Its canvas: over everything, the scene wipe (10000) included.
    static constexpr int LABEL_CANVAS_ORDER = 20000;
    // The reporter of the persistent scene, with its status label at the bottom centre of the
    // screen on a dark pill, hidden until a report runs.
    static BugReporter* Create();

    // At start-up, before the log file is opened: the last launch's "log.txt" becomes
    // PREVIOUS_LOG_NAME beside it, so each launch's log stays one launch long.
    static void KeepPreviousLog(const std::string& logPath);

    // Starts a report; the argument is kept for the buttons that pass it and is not used.
    void ReportBug(bool openPauseMenu = false);
    eng::Routine CreateBugReportData(bool openPauseMenu);

    // One captured line: "[yyyy-MM-dd HH.mm.ss, Kind] message\n" (plus the trace on its own line).
    void HandleLog(const std::string& logString, const std::string& stackTrace, eng::LogType type);
    // Everything captured so far.
    std::string CapturedLog() const;

    std::string GetBugReportsDirectory() const;
    std::string GetCurrentBugReportDirectory() const;
    void CreateDirectories() const;
    static void ClearDirectory(const std::string& aPath);
    // Keeps the newest MAX_KEPT_REPORTS files of the reports folder.
    void RemoveExtraBugReports() const;
    static std::string GetPlatformString() { return PLATFORM_STRING; }
    // The form's address with its placeholders filled in.
    std::string FormURL() const;
    // Path of the archive made by the last finished report (empty before).
    const std::string& LastArchivePath() const { return lastArchive_; }
    // The archive's file name for the current local time; "(2)", "(3)"... when that name is taken.
    std::string NextArchivePath() const;
    eng::Routine HideBugText();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    struct Buffer;
    class Sink;
    std::shared_ptr<Buffer> buffer_;
    std::shared_ptr<Sink> sink_;
    std::string lastArchive_;

    bool ZipFolder(const std::string& folder, const std::string& archive) const;
    void SetLabel(const std::string& text, float alpha);
};
