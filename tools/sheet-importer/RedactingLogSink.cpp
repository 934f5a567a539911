/*
 * Masks secrets in a copy of each log entry and hands that copy to the next sink, if there is one.
 */
#include "RedactingLogSink.h"

RedactingLogSink::RedactingLogSink(std::shared_ptr<eng::ILogSink> next, std::vector<std::string> secrets)
    : next_(std::move(next)) {
    // An empty secret would match at every position, so it is dropped.
    for (auto& s : secrets)
        if (!s.empty()) secrets_.push_back(std::move(s));
}

std::string RedactingLogSink::Redact(std::string text) const {
    static const std::string mark = "<redacted>";
    // The search resumes after the mark, so a secret that is itself part of the mark cannot loop
    // forever.
    for (const std::string& secret : secrets_)
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + mark.size()))
            text.replace(at, secret.size(), mark);
    return text;
}

void RedactingLogSink::Write(const eng::LogEntry& entry) {
    if (!next_) return;
    eng::LogEntry copy = entry;
    copy.message = Redact(entry.message);
    next_->Write(copy);
}
