/*
 * Sends each log line to a built-in memory buffer and to a changeable list of sinks. One shared
 * state holds the list, the buffer and the start time; Log::Write stamps the line, copies the list
 * under the state's lock and then calls the sinks without it. Each sink locks itself, so lines may
 * come from several threads. A scoped capture adds its own sink when built and removes it when
 * destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    // Kept apart from sinks, so ClearSinks cannot detach it.
    std::shared_ptr<MemorySink> memory = std::make_shared<MemorySink>();
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LogState& State() {
    // Built on the first call, which makes logging usable during static initialisation and starts
    // the clock at that moment.
    static LogState state;
    return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
    }
    return "Log";
}

void StderrSink::Write(const LogEntry& entry) {
    // With a minimum of Warning (1), Info (0) is dropped while Warning and Error pass.
    if (static_cast<int>(entry.type) < static_cast<int>(minimum_)) return;
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(entry.type), entry.message.c_str());
}

// Append mode keeps earlier content. If opening fails, file_ stays null and Write drops its lines
// silently.
FileSink::FileSink(std::string path) : path_(std::move(path)) { file_ = std::fopen(path_.c_str(), "a"); }

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    std::fprintf(file_, "[%.3f] [%s] %s\n", entry.realTime, LogTypeName(entry.type), entry.message.c_str());
    // Flushed per line so that the lines already written survive a crash of the process.
    std::fflush(file_);
}

void MemorySink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<LogEntry> MemorySink::Snapshot() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

void MemorySink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock here: Count locks the same non-recursive mutex.
bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }

bool CaptureSink::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.type == type && e.message.find(text) != std::string::npos;
    });
}

size_t CaptureSink::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }

void Log::Write(LogType type, std::string_view message) {
    LogState& s = State();
    LogEntry entry;
    entry.type = type;
    entry.message = std::string(message);
    entry.realTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    // Works on a copy so that a sink's Write may add or remove sinks without deadlocking. The
    // copied pointers keep a sink alive if it is removed meanwhile, and it may still receive this
    // line.
    std::vector<std::shared_ptr<ILogSink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
    }
    s.memory->Write(entry);
    for (auto& sink : sinks) sink->Write(entry);
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Matches by pointer and removes every copy of a sink added twice; an unknown sink changes
    // nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::ClearSinks() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

std::shared_ptr<MemorySink> Log::Memory() { return State().memory; }

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace eng
