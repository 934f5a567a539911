#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// Passes log lines on to another sink with every secret in them replaced by "<redacted>". The sheet
// tool puts it in front of its only output sink, so no message (ours, libcurl's, a parser quoting a
// cell) can carry the service key to the terminal.
class RedactingLogSink : public eng::ILogSink {
public:
    RedactingLogSink(std::shared_ptr<eng::ILogSink> next, std::vector<std::string> secrets);
    void Write(const eng::LogEntry& entry) override;
    std::string Redact(std::string text) const;

private:
    std::shared_ptr<eng::ILogSink> next_;
    std::vector<std::string> secrets_;
};
