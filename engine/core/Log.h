#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Info = 0, Warning = 1, Error = 2 };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Info;
    std::string message;
    double realTime = 0.0;  // seconds since the log was created (monotonic)
};

// A destination for log lines. Sinks may be called from any thread; each sink guards itself.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class StderrSink : public ILogSink {
public:
    explicit StderrSink(LogType minimum = LogType::Info) : minimum_(minimum) {}
    void Write(const LogEntry& entry) override;

private:
    LogType minimum_;
    std::mutex mutex_;
};

class FileSink : public ILogSink {
public:
    explicit FileSink(std::string path);
    ~FileSink() override;
    void Write(const LogEntry& entry) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
};

// Keeps the last `capacity` lines in memory; the bug reporter reads it. Thread-safe.
class MemorySink : public ILogSink {
public:
    explicit MemorySink(size_t capacity = 5000) : capacity_(capacity) {}
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Snapshot() const;
    void Clear();

private:
    size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<LogEntry> entries_;
};

// Records every line; tests assert on it.
class CaptureSink : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// The one log of the process. Lines go to every attached sink.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void ClearSinks();
    // The process-wide memory buffer (always attached).
    static std::shared_ptr<MemorySink> Memory();
};

// Attaches a CaptureSink for the lifetime of this object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& Sink() { return *sink_; }
    bool Contains(std::string_view text) const { return sink_->Contains(text); }
    bool Contains(LogType type, std::string_view text) const { return sink_->Contains(type, text); }
    size_t Count(std::string_view text) const { return sink_->Count(text); }
    std::vector<LogEntry> Entries() const { return sink_->Entries(); }
    void Clear() { sink_->Clear(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace eng
