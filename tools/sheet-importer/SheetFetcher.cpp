/*
 * Downloads one sheet as text over a libcurl handle made afresh for each call. Fetch builds the
 * request address, checks the configured one, and lets Collect gather the reply into a
 * size-limited Body before the transfer result and the HTTP status are judged. A failure at any of
 * these steps is logged and gives no value. Only the settings taken at construction persist
 * between calls.
 */
#include "SheetFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/Log.h"

namespace {

struct Body {
    std::string text;
    size_t cap = 0;
    bool tooLarge = false;
};

// libcurl calls this for each piece of the body. Returning fewer bytes than it was given fails the
// transfer with a general write error, so tooLarge keeps the real reason for Fetch. With a cap of
// 100 and 90 bytes held, a piece of 10 is kept and one of 11 is refused.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (body->text.size() + n > body->cap) {
        body->tooLarge = true;
        return 0;  // ends the transfer
    }
    body->text.append(data, n);
    return n;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct UrlParts {
    std::string scheme, host;
};

std::optional<UrlParts> Parse(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    for (auto [part, out] :
         {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
        // libcurl allocates each part, so it has to go back through curl_free once copied.
        char* value = nullptr;
        if (curl_url_get(handle.get(), part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        *out = Lower(value);
        curl_free(value);
    }
    return parts;
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

SheetFetcher::SheetFetcher(Settings settings) : settings_(std::move(settings)) {}

std::string SheetFetcher::PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes. A
    // slash is escaped too, which keeps an id or range within one path segment.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string SheetFetcher::WithoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

std::string SheetFetcher::ValuesUrl(const std::string& range) const {
    std::string base = WithoutQuery(settings_.address);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + PercentEncode(settings_.spreadsheetId) + "/values/" + PercentEncode(range);
}

bool SheetFetcher::CheckAddress(std::string* error) const {
    auto parts = Parse(settings_.address);
    // Stays empty when the address passes. The host is looked at only for http; error may be null.
    std::string why;
    if (!parts)
        why = "the address " + WithoutQuery(settings_.address) + " cannot be read";
    else if (parts->scheme == "http" && !IsLoopback(parts->host))
        why = "plain http is only for a server on this machine; use https for " + parts->host;
    else if (parts->scheme != "https" && parts->scheme != "http")
        why = "the address must be https, not " + parts->scheme;
    if (why.empty()) return true;
    if (error) *error = why;
    return false;
}

std::optional<std::string> SheetFetcher::Fetch(const std::string& range) const {
    const std::string url = ValuesUrl(range);
    const std::string shown = WithoutQuery(url);
    std::string addressError;
    if (!CheckAddress(&addressError)) {
        eng::Log::Error("Sheet \"" + range + "\" not fetched: " + addressError);
        return std::nullopt;
    }
    // Parse can be dereferenced because CheckAddress has already read this scheme and host.
    const bool https = Parse(url)->scheme == "https";

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        eng::Log::Error("Sheet \"" + range + "\" not fetched: no HTTP client");
        return std::nullopt;
    }
    Body body;
    body.cap = settings_.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string keyHeader = "X-goog-api-key: " + settings_.apiKey;
    // libcurl does not copy the list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, keyHeader.c_str()), "Accept: application/json"),
        curl_slist_free_all);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Only the scheme the address was checked for, and no redirects to anywhere else.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps a proxy set in the environment from receiving requests meant for this machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // With a timeout of 30 the connection gets 10 seconds; with 5 it gets 5.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(10L, settings_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, settings_.timeoutSeconds);
    // A reply that stalls (under one byte a second for a few seconds) is given up early.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::min(10L, settings_.timeoutSeconds));
    // Stops a reply whose announced length is over the cap; Collect also covers one that announces
    // none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = curl_easy_perform(c);
    // Tested before the general result, since a stop by Collect would otherwise be reported as a
    // write error.
    if (body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        eng::Log::Error("Sheet \"" + range + "\" not fetched: the reply from " + shown + " is larger than " +
                        std::to_string(settings_.maxBytes) + " bytes");
        return std::nullopt;
    }
    if (result != CURLE_OK) {
        // The buffer can stay empty on failure, so the generic text for the code stands in.
        eng::Log::Error("Sheet \"" + range + "\" not fetched from " + shown + ": " +
                        (errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result))));
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A redirect also ends here, as its own 3xx status.
    if (status != 200) {
        eng::Log::Error("Sheet \"" + range + "\" not fetched: " + shown + " answered HTTP " +
                        std::to_string(status));
        return std::nullopt;
    }
    // A member is not moved implicitly on return; without the move the whole reply would be
    // copied.
    return std::move(body.text);
}
