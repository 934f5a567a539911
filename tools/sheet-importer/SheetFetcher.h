#pragma once
#include <cstddef>
#include <optional>
#include <string>

// Fetches one sheet's values from the spreadsheet service:
//   GET <address>/<spreadsheet id>/values/<range>, the key in the X-goog-api-key header.
// The address must be https (certificates and host names checked) or plain http to this machine
// (a test server); redirects are not followed. Each request has a connect timeout, an overall
// timeout, a stall timeout and a size cap. Failures are logged without the key and without the
// address's query; the body of a refused reply is never shown.
class SheetFetcher {
public:
    struct Settings {
        std::string
            address;  // the spreadsheets resource, e.g. https://sheets.googleapis.com/v4/spreadsheets/
        std::string spreadsheetId;
        std::string apiKey;
        long timeoutSeconds = 30;
        size_t maxBytes = 8u << 20;
    };

    explicit SheetFetcher(Settings settings);

    // False (with the reason) for an address that is neither https nor http to a loopback host.
    bool CheckAddress(std::string* error) const;
    // The response text of one sheet; none when the request failed, was refused or ran too long.
    std::optional<std::string> Fetch(const std::string& range) const;

    std::string ValuesUrl(const std::string& range) const;
    // Everything but unreserved characters (RFC 3986) as %XX.
    static std::string PercentEncode(const std::string& text);
    // The address without its query and fragment, for messages.
    static std::string WithoutQuery(const std::string& url);

private:
    Settings settings_;
};
