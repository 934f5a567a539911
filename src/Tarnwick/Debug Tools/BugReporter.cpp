/*
 * Gathers engine log lines in memory while the reporter is enabled and, on F8 or a ReportBug call,
 * turns them into a zip in a routine spread over several frames. The log sink and the reporter
 * share one mutex-guarded buffer, which logging fills and the routine copies to disk. A report
 * first collects loose files in a working folder, then zips that folder into a new archive one
 * level up, while a second routine fades the status label. Failing to write the log or the save,
 * to copy the previous log or to build the zip ends the report before the folder and form are
 * opened.
 */
#include "Tarnwick/Debug Tools/BugReporter.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "General/Helper.h"
#include "Localization/LocalizationManager.h"
#include "Save System/SaveManager.h"
#include "UI/LocalizedText.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Palette.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace fs = std::filesystem;

// Lines are only ever appended, and `text` is touched only with `mutex` held, since the sink may
// be called from other threads.
struct BugReporter::Buffer {
    mutable std::mutex mutex;
    std::string text;
};

// Forwards the engine's log lines to the reporter's buffer; it shares the buffer, so a line logged
// from another thread while the reporter goes away never writes into freed memory.
class BugReporter::Sink : public eng::ILogSink {
public:
    explicit Sink(std::shared_ptr<Buffer> buffer) : buffer_(std::move(buffer)) {}
    void Write(const eng::LogEntry& entry) override;

private:
    std::shared_ptr<Buffer> buffer_;
};

namespace {

// Dots stand in for colons in the time because the same stamp also goes into the archive's file
// name. The result is 19 characters, so it fits the 32-byte buffer.
std::string Stamp() {
    std::tm tm = eng::Clock::LocalTime(eng::Clock::Now());
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H.%M.%S", &tm);
    return text;
}

// The trace is added for errors only; other kinds drop it even when one is passed.
std::string FormatLine(const std::string& message, const std::string& stackTrace, eng::LogType type) {
    std::string line = "[" + Stamp() + ", " + eng::LogTypeName(type) + "] " + message + "\n";
    if (type == eng::LogType::Error && !stackTrace.empty()) line += stackTrace + "\n";
    return line;
}

// The search resumes after the inserted text, so a replacement is never scanned again: "1...2"
// with ".." to "_" gives "1_.2". `from` must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void BugReporter::Sink::Write(const eng::LogEntry& entry) {
    // The line is built before the lock is taken, so other logging threads wait only for the
    // append.
    std::string line = FormatLine(entry.message, "", entry.type);
    std::lock_guard lock(buffer_->mutex);
    buffer_->text += line;
}

void BugReporter::KeepPreviousLog(const std::string& logPath) {
    std::error_code ec;
    if (!fs::exists(logPath, ec)) return;
    const fs::path previous = fs::path(logPath).parent_path() / PREVIOUS_LOG_NAME;
    // The rename replaces an older previous log. CreateBugReportData looks for the result in the
    // persistent data folder, so `logPath` has to lie there for a report to include it.
    fs::rename(logPath, previous, ec);
    if (ec) eng::Log::Warning("BugReporter: could not keep the previous log: " + ec.message());
}

// The sink is built from `buffer_`, which works because the class declares `buffer_` before
// `sink_` and members are initialised in that order.
BugReporter::BugReporter() : buffer_(std::make_shared<Buffer>()), sink_(std::make_shared<Sink>(buffer_)) {}

void BugReporter::Awake() {
    // A form already set on the component wins over the environment variable.
    if (!bugReportFormURL.empty()) return;
    if (const char* url = std::getenv(FORM_URL_VARIABLE)) bugReportFormURL = url;
}

void BugReporter::OnEnable() {
    eng::Log::AddSink(sink_);
}
void BugReporter::OnDisable() {
    // Lines logged while disabled are not captured, but the buffer keeps what it already holds.
    eng::Log::RemoveSink(sink_);
}
void BugReporter::Start() {
    CreateDirectories();
}

void BugReporter::Update() {
    if (eng::Input::GetKeyDown(eng::Key::F8)) ReportBug(false);
}

void BugReporter::HandleLog(const std::string& logString, const std::string& stackTrace, eng::LogType type) {
    std::string line = FormatLine(logString, stackTrace, type);
    std::lock_guard lock(buffer_->mutex);
    buffer_->text += line;
}

std::string BugReporter::CapturedLog() const {
    std::lock_guard lock(buffer_->mutex);
    return buffer_->text;
}

std::string BugReporter::GetBugReportsDirectory() const {
    // Under the player's own data folder: the system's temporary folder is shared with other users.
    return eng::Files::Join(eng::Platform::PersistentDataPath(), "BugReports");
}

std::string BugReporter::GetCurrentBugReportDirectory() const {
    return eng::Files::Join(GetBugReportsDirectory(), "Latest");
}

// Called again by each report, not just at start, so folders deleted while the game runs are made
// anew.
void BugReporter::CreateDirectories() const {
    eng::Files::CreateDirectories(GetBugReportsDirectory());
    eng::Files::CreateDirectories(GetCurrentBugReportDirectory());
}

// Empties the folder but keeps the folder itself. ZipFolder packs every regular file it finds, so
// leftovers from an earlier report would otherwise end up in the next archive.
void BugReporter::ClearDirectory(const std::string& aPath) {
    std::error_code ec;
    if (!fs::is_directory(aPath, ec)) return;
    for (const auto& entry : fs::directory_iterator(aPath, ec)) {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        if (removeError) eng::Log::Warning("BugReporter: could not delete " + entry.path().string());
    }
}

void BugReporter::RemoveExtraBugReports() const {
    std::error_code ec;
    if (!fs::is_directory(GetBugReportsDirectory(), ec)) return;
    // Creation time is not portable; the last write is the archive's making.
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(GetBugReportsDirectory(), ec)) {
        std::error_code fileError;
        // Skips the `Latest` working folder, which lives among the archives.
        if (!entry.is_regular_file(fileError)) continue;
        files.emplace_back(entry.last_write_time(fileError), entry.path());
    }
    // Newest first, with the file name deciding between equal times so that the order is fixed.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second.filename() > b.second.filename();
    });
    // With 12 files and a limit of 10, indices 10 and 11, the two oldest, are deleted.
    for (size_t i = MAX_KEPT_REPORTS; i < files.size(); ++i) {
        std::error_code removeError;
        fs::remove(files[i].second, removeError);
    }
}

std::string BugReporter::FormURL() const {
    // Works on a copy, so the field keeps its placeholders. An empty address stays empty, which
    // the report routine checks for.
    std::string url = bugReportFormURL;
    ReplaceAll(url, "{version}", Helper::GetVersion());
    ReplaceAll(url, "{platform}", PLATFORM_STRING);
    return url;
}

std::string BugReporter::NextArchivePath() const {
    // The version goes into a file name: nothing in it may name another folder.
    std::string version = Helper::GetVersion();
    // Separators, colons and control characters become underscores, so "1.2/3" turns into "1.2_3".
    for (char& c : version)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    ReplaceAll(version, "..", "_");
    const std::string stem = "Bug Report " + Stamp() + " v" + version;
    const std::string tail = " Please send me to the developers.zip";
    std::string path = eng::Files::Join(GetBugReportsDirectory(), stem + tail);
    // Two reports in the same second must not replace or fail on each other.
    for (int n = 2; eng::Files::Exists(path); ++n)
        path = eng::Files::Join(GetBugReportsDirectory(), stem + " (" + std::to_string(n) + ")" + tail);
    return path;
}

bool BugReporter::ZipFolder(const std::string& folder, const std::string& archive) const {
    int error = 0;
    // ZIP_EXCL makes opening fail if the archive already exists, so an earlier report is never
    // overwritten.
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip) {
        eng::Log::Error("BugReporter: could not create the archive (libzip error " + std::to_string(error) +
                        ")");
        return false;
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError)) continue;
        const std::string name = entry.path().filename().string();
        // Start 0 and length -1 mean the whole file. libzip reads it only in zip_close, so the
        // working files must stay in place until then.
        zip_source_t* source = zip_source_file(zip, entry.path().string().c_str(), 0, -1);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes ownership of the source only when it succeeds; after a failure it
            // must be freed here.
            if (source) zip_source_free(source);
            eng::Log::Error("BugReporter: could not add " + name + " to the archive");
            zip_discard(zip);
            return false;
        }
    }
    if (zip_close(zip) != 0) {
        eng::Log::Error(std::string("BugReporter: could not write the archive: ") + zip_strerror(zip));
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        zip_discard(zip);
        std::error_code removeError;
        fs::remove(archive, removeError);
        return false;
    }
    return true;
}

// Empty text keeps the current wording. An alpha of 0 also deactivates the label and its pill.
void BugReporter::SetLabel(const std::string& text, float alpha) {
    eng::Label* l = label.Get();
    if (!l) return;
    if (!text.empty()) l->SetText(text);
    l->color.a = alpha;
    l->gameObject()->SetActive(alpha > 0.0f);
    if (eng::GameObject* group = labelGroup.Get()) {
        group->SetActive(alpha > 0.0f);
        if (auto* pill = group->GetComponent<eng::Image>()) pill->color.a = alpha;
    }
}

BugReporter* BugReporter::Create() {
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("BugReporter", {1920, 1080}, 0.5f, LABEL_CANVAS_ORDER);
    auto* reporter = canvas->gameObject()->AddComponent<BugReporter>();
    eng::Image* pill =
        eng::UIFactory::CreateImage(canvas->gameObject(), "Bug Label Pill", "LabelPill", {}, {760, 84});
    // Neither the pill nor its text takes pointer input, so the controls beneath stay usable.
    pill->raycastTarget = false;
    eng::RectTransform* rect = pill->rectTransform();
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->pivot = {0.5f, 0};
    rect->anchoredPosition = {0, 40};
    eng::Label* text = eng::UIFactory::CreateLabel(pill->gameObject(), "Bug Label", "", 36);
    text->rectTransform()->Stretch(12);
    text->raycastTarget = false;
    text->color = eng::Palette::CREAM;
    text->autoSize = true;
    text->minSize = 18;
    text->maxSize = 36;
    LocalizedText::Follow(text);
    reporter->label = text;
    reporter->labelGroup = pill->gameObject();
    pill->gameObject()->SetActive(false);
    return reporter;
}

void BugReporter::ReportBug(bool openPauseMenu) {
    StartRoutine(CreateBugReportData(openPauseMenu));
}

eng::Routine BugReporter::CreateBugReportData(bool openPauseMenu) {
    (void)openPauseMenu;
    const std::string work = GetCurrentBugReportDirectory();
    CreateDirectories();
    ClearDirectory(work);
    co_await eng::NextFrame();

    // The label is turned on only after the three frames that follow this request, which keeps it
    // out of the picture.
    eng::Screenshot::CaptureNextFrame(eng::Files::Join(work, "Screenshot.png"));
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    co_await eng::NextFrame();

    if (label.Get()) SetLabel(LocalizationManager::GetString("bugReportGathering"), 1.0f);

    {
        std::ofstream out(eng::Files::Join(work, "log.txt"), std::ios::binary | std::ios::trunc);
        {
            // The lock ends with this inner block, before the error below is logged: that line can
            // come back through the sink, which locks the same non-recursive mutex.
            std::lock_guard lock(buffer_->mutex);
            out << buffer_->text;
        }
        out.flush();
        if (!out) {
            eng::Log::Error("BugReporter: could not write the captured log");
            co_return;
        }
    }

    // Without a save manager or an exported save, the report goes on without that file.
    if (SaveManager* save = SaveManager::Current()) {
        if (std::optional<std::string> text = save->Export()) {
            if (!eng::Files::WriteText(eng::Files::Join(work, "save"), *text)) {
                eng::Log::Error("BugReporter: could not write the save");
                co_return;
            }
        }
    }

    const std::string previousLog = eng::Files::Join(eng::Platform::PersistentDataPath(), PREVIOUS_LOG_NAME);
    if (eng::Files::Exists(previousLog)) {
        std::error_code ec;
        fs::copy_file(previousLog, eng::Files::Join(work, PREVIOUS_LOG_NAME),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            eng::Log::Error("BugReporter: could not copy the previous log");
            co_return;
        }
    }

    // Pruning comes before the new archive is made, so ten older files and the new one can remain.
    RemoveExtraBugReports();
    const std::string archive = NextArchivePath();
    if (!ZipFolder(work, archive)) co_return;
    lastArchive_ = archive;

    // The platform layer opens the folder itself: no path is ever handed to a shell.
    eng::Platform::Get().RevealFolder(GetBugReportsDirectory());

    // Started before the address check, so the label also fades in builds without a form.
    StartRoutine(HideBugText());

    const std::string url = FormURL();
    if (url.empty()) {
        eng::Log::Warning("BugReporter: no feedback form is set for this build");
        co_return;
    }
    eng::Log::Info("url: " + url);
    eng::Platform::OpenURL(url);
}

eng::Routine BugReporter::HideBugText() {
    // Real time and unscaled steps keep the fade running while game time is paused. From alpha 1
    // it takes about one second, or 60 frames of 1/60 s.
    co_await eng::WaitForSecondsRealtime(1.0f);
    eng::Label* l = label.Get();
    while (l && l->color.a > 0.0f) {
        l->color.a = std::max(0.0f, l->color.a - eng::Time::unscaledDeltaTime());
        if (eng::GameObject* group = labelGroup.Get())
            if (auto* pill = group->GetComponent<eng::Image>()) pill->color.a = l->color.a;
        co_await eng::NextFrame();
        // Fetched again after each wait, because the label may have been destroyed in the
        // meantime; the loop then ends.
        l = label.Get();
    }
    if (l) l->gameObject()->SetActive(false);
    if (eng::GameObject* group = labelGroup.Get()) group->SetActive(false);
}
