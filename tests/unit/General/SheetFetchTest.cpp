// The sheet tool's --fetch against a server of the test's own on 127.0.0.1 (an ephemeral port; the
// server stops by itself after a while): the eleven sheets written, and refusals that write nothing
// (an error status, a body that is not a values response, an oversize body, a stalled reply, a
// non-loopback plain http address). A planted key is sent to the server and found nowhere else.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "General/DesignTables.h"
#include "General/GoogleSheetsImporter.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace {

// Made of letters, digits and hyphens, which percent-encoding leaves alone, so a plain text search
// would find it in an address as well.
constexpr const char* KEY = "PLANTED-KEY-7f3a9c";
// The space and the slash make the tool encode it: the path must carry test%20sheet%2F1. It is
// passed inside single quotes, so it must not contain one.
constexpr const char* SHEET_ID = "test sheet/1";

struct Reply {
    int status = 200;
    std::string body;
    bool stall = false;  // headers and a little of the body, then nothing
};

// One connection at a time, each request answered by `handler` from its path. Gives up on its own
// after `lifetime`, whatever the client does.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const std::string& path)>;

    // Binds to port 0, so the system picks a free port, which getsockname then reads back. If
    // binding or listening fails, no thread starts and Port stays 0. The thread starts last, when
    // the members it uses are ready.
    LoopbackServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(40))
        : handler_(std::move(handler)), deadline_(std::chrono::steady_clock::now() + lifetime) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // The flag goes first, or join would wait for the deadline. The listener is closed after the
    // join, because Run still polls it until then.
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    int Port() const { return port_; }
    // Returns a copy made under the lock, since the server thread may be adding a request
    // meanwhile.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Asked by each waiting loop on the server thread; stop_ is atomic because the destructor sets
    // it from another thread.
    bool Over() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    void Run() {
        while (!Over()) {
            pollfd p{listener_, POLLIN, 0};
            // Waits at most 100 ms at a time, so Over is checked again soon even when no client
            // comes.
            if (::poll(&p, 1, 100) <= 0) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            Serve(client);
            ::close(client);
        }
    }

    // Reads one request, records it, asks the handler and sends the answer. The headers may arrive
    // in pieces, so the blank line that ends them is looked for in the text gathered so far. No
    // request body is read.
    void Serve(int client) {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos && !Over()) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // A client that hangs up early is dropped without being recorded or answered.
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        // Takes the part between the first two spaces: for "GET /a HTTP/1.1" start is 4 and the
        // path is /a.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const Reply reply = handler_(path);
        // A stalled reply promises 1000 bytes more than its body has, so the client keeps waiting:
        // a 28-byte body is announced as 1028 and only 10 bytes go out.
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                           " X\r\nContent-Type: application/json\r\n" +
                           "Content-Length: " + std::to_string(reply.body.size() + (reply.stall ? 1000 : 0)) +
                           "\r\nConnection: close\r\n\r\n";
        Send(client, head);
        if (!reply.stall) {
            Send(client, reply.body);
            return;
        }
        Send(client, reply.body.substr(0, 10));
        // Silent until the client gives up (or the server's time is over).
        while (!Over()) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;
            }
        }
    }
    // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
    // closed connection into an error return; without it SIGPIPE could end the test process, for
    // instance when the client drops an oversize reply.
    static void Send(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    Handler handler_;
    std::chrono::steady_clock::time_point deadline_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The repository's sheet as the service would answer it.
std::string ValuesResponse(const std::string& sheet) {
    auto csv = eng::Files::ReadText(std::string(ST_SOURCE_DIR) + "/design/sheets/" + sheet + ".csv");
    auto read = GoogleSheetsImporter::ReadCsv(csv.value_or(""), sheet);
    nlohmann::ordered_json json;
    json["range"] = "'" + sheet + "'!A1:Z1000";
    json["majorDimension"] = "ROWS";
    json["values"] = read ? read->values : std::vector<std::vector<std::string>>{};
    return json.dump();
}

// Percent-encodes bytes other than letters, digits and - . _ ~, as in Money%20goals. The unsigned
// char keeps isalnum's argument in range and gives two hex digits per byte, which with the percent
// sign and the terminator fills hex.
std::string Encode(const std::string& text) {
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The Tickets sheet with the key in the first ticket's price cell.
std::string TicketsWithKeyInACell() {
    auto json = nlohmann::ordered_json::parse(ValuesResponse("Tickets"));
    // Row 0 holds the column names and row 1 the first ticket; the price column is found by name,
    // so its position may change.
    auto& header = json["values"][0];
    for (size_t k = 0; k < header.size(); ++k)
        if (header[k] == "price") json["values"][1][k] = KEY;
    return json.dump();
}

// The range a request asked for ("Money%20goals" for the money goals).
std::string RangeOf(const std::string& path) {
    // Left percent-encoded, so callers compare it with Encode of the sheet name.
    return path.substr(path.rfind('/') + 1);
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
    double seconds = 0;
};

// Gives each test its own folder, with an empty sheets folder and a data folder holding one old
// document, and runs the real tool against it.
struct SheetFetch : ::testing::Test {
    fs::path dir;
    fs::path sheets, data;

    void SetUp() override {
        // The process id and the test name keep parallel runs apart.
        dir = fs::temp_directory_path() / ("scratch-table-fetch-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        sheets = dir / "sheets";
        data = dir / "data";
        fs::create_directories(sheets);
        fs::create_directories(data);
        // What was there before a refused fetch must stay as it was.
        std::ofstream(data / "tickets.json") << "old";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool through the shell, with its settings as environment variables for this command
    // alone. The values stand in single quotes, so none may contain one. Output goes to out and
    // err in dir, beside sheets and data, so it does not count as something the tool wrote there.
    ToolRun Fetch(const std::string& address) {
        const std::string command =
            std::string("ST_GOOGLE_SHEETS_ADDRESS='") + address + "' ST_GOOGLE_SHEETS_URL_ID='" + SHEET_ID +
            "' ST_GOOGLE_SHEETS_API_KEY='" + KEY + "' '" + ST_SHEET_IMPORTER +
            "' --fetch --timeout 3 --sheets '" + sheets.string() + "' --out '" + data.string() + "' >'" +
            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        ToolRun run;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(dir / "out");
        run.err = ReadFile(dir / "err");
        return run;
    }
    std::string Address(const LoopbackServer& server) {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/v4/spreadsheets/";
    }

    // The key is in no output and in no file the tool could have written.
    void ExpectKeyNowhere(const ToolRun& run) {
        EXPECT_EQ(run.out.find(KEY), std::string::npos);
        EXPECT_EQ(run.err.find(KEY), std::string::npos);
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file())
                EXPECT_EQ(ReadFile(entry.path()).find(KEY), std::string::npos) << entry.path();
    }
    // Compares the whole listing of data, so a leftover temporary file fails it as well as a
    // changed document.
    void ExpectNothingWritten() {
        EXPECT_TRUE(fs::is_empty(sheets));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(data))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"tickets.json"});
        EXPECT_EQ(ReadFile(data / "tickets.json"), "old");
    }
};

TEST_F(SheetFetch, TheElevenSheetsAndTheirDocumentsAreWrittenTogether) {
    // Runs on the server's thread. A range that matches no sheet gets 404, so a wrongly encoded
    // name shows up as a failed fetch.
    LoopbackServer server([](const std::string& path) {
        for (const auto& table : DESIGN_TABLES)
            if (RangeOf(path) == Encode(table.sheet)) return Reply{200, ValuesResponse(table.sheet)};
        return Reply{404, "{}"};
    });
    ASSERT_GT(server.Port(), 0);
    const ToolRun run = Fetch(Address(server));
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const auto requests = server.Requests();
    // One request per table, in table order, which the indexes below rely on.
    ASSERT_EQ(requests.size(), DESIGN_TABLES.size());
    // The space at the end of the searched text closes the path, so nothing may follow the range,
    // a query included.
    EXPECT_NE(requests[0].find("GET /v4/spreadsheets/test%20sheet%2F1/values/Tickets "), std::string::npos)
        << requests[0];
    EXPECT_NE(requests[5].find("/values/Money%20goals "), std::string::npos);
    for (const auto& request : requests) {
        EXPECT_NE(request.find(std::string("X-goog-api-key: ") + KEY), std::string::npos);
        // Only the request line is searched, because the header checked above does contain the
        // key.
        EXPECT_EQ(request.substr(0, request.find("\r\n")).find(KEY), std::string::npos)
            << "not in the address";
    }

    // The documents are the repository's own (the server served its sheets), and the sheets written
    // convert to them again.
    for (const auto& table : DESIGN_TABLES) {
        ASSERT_TRUE(fs::exists(sheets / (std::string(table.sheet) + ".csv"))) << table.sheet;
        EXPECT_EQ(ReadFile(data / table.document),
                  ReadFile(fs::path(ST_SOURCE_DIR) / "assets" / "data" / table.document))
            << table.document;
    }
    auto again = GoogleSheetsImporter::ConvertSheets(sheets.string());
    ASSERT_TRUE(again.has_value());
    for (const auto& doc : *again) EXPECT_EQ(doc.text, ReadFile(data / doc.name)) << doc.name;
    ExpectKeyNowhere(run);
}

TEST_F(SheetFetch, ARefusedOrBrokenReplyWritesNothing) {
    struct Case {
        const char* name;
        size_t sheet;  // the one broken sheet; the others are good
        Reply reply;
        const char* logged;
    };
    // Index 10 is the last of the eleven sheets: the ten others are good and still nothing may be
    // written. The oversize body is 9 << 20 = 9437184 bytes of spaces.
    const std::vector<Case> cases = {
        {"forbidden", 4, {403, "{\"error\": {\"code\": 403}}"}, "answered HTTP 403"},
        {"not JSON", 4, {200, "<html>no</html>"}, "not a values response"},
        {"not a values response", 4, {200, "{\"values\": 5}"}, "not a values response"},
        {"oversize", 4, {200, std::string(9u << 20, ' ')}, "larger than"},
        {"stalled", 4, {200, "{\"range\": \"x\", \"values\": []}", true}, "not fetched"},
        {"last sheet forbidden", 10, {403, "{}"}, "answered HTTP 403"},
        // The key echoed back in a cell: the parser's complaint about the cell must not show it.
        {"key in a cell", 0, {200, TicketsWithKeyInACell()}, "<redacted>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to c, which is fine because the server's thread is joined at the end
        // of the iteration, while c still exists.
        LoopbackServer server([&](const std::string& path) {
            for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
                if (RangeOf(path) == Encode(DESIGN_TABLES[i].sheet))
                    return i == c.sheet ? c.reply : Reply{200, ValuesResponse(DESIGN_TABLES[i].sheet)};
            return Reply{404, "{}"};
        });
        const ToolRun run = Fetch(Address(server));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.logged), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        // The server would hold a stalled connection for up to 40 seconds, so staying under 20
        // shows that the tool itself ended the wait.
        EXPECT_LT(run.seconds, 20) << "bounded by the tool's own timeouts";
        ExpectNothingWritten();
        ExpectKeyNowhere(run);
    }
}

TEST_F(SheetFetch, PlainHttpOnlyToThisMachineAndTheKeyIsNeeded) {
    // The .invalid ending is reserved and resolves to no host; no server is started here, since
    // the refusal must come from the address alone.
    ToolRun run = Fetch("http://sheets.example.invalid/v4/spreadsheets/");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("plain http is only for a server on this machine"), std::string::npos) << run.err;
    ExpectNothingWritten();
    ExpectKeyNowhere(run);

    run = Fetch("ftp://127.0.0.1/x?key=abc");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find("key=abc"), std::string::npos) << "addresses are shown without their query";
    ExpectNothingWritten();
}

}  // namespace
