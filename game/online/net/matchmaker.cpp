/*
 * Gets a seat in a game room over HTTP and turns it into the address of the room's WebSocket.
 * parseEndpoint splits the configured address into an Endpoint, whose httpBase serves requestSeat
 * and whose wsBase serves seatUrl, so one address covers both protocols. requestSeat blocks its
 * thread until the answer, the timeout or a cancel, and reports through MatchmakeResult: either
 * seat is set or error says why not. That seat is what seatUrl needs to build the address to
 * connect to.
 */
#include "game/online/net/matchmaker.h"

// The browser build has no socket library of its own: it reaches no game server (requestSeat
// says so) and keeps everything else here (addresses, seat answers).
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <charconv>
#include <mutex>

namespace quorvel::net {

namespace {

void fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

std::string portText(const Endpoint& e) {
    // Port 443 with TLS and port 80 without are implied by the scheme and left out; 443 without
    // TLS still gives ":443".
    const bool defaultPort = (e.secure && e.port == 443) || (!e.secure && e.port == 80);
    return defaultPort ? std::string() : ":" + std::to_string(e.port);
}

#ifndef __EMSCRIPTEN__
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    // A seat reservation is a few hundred bytes; anything huge is not one.
    if (out->size() + size * count > 64 * 1024) return 0;
    out->append(data, size * count);
    return size * count;
}
#endif

// Query values of a seat are ids the server made, but a reconnection token is passed through.
std::string escape(const std::string& s) {
    std::string out;
    // unsigned char matters: a negative char would be out of range for isalnum and for the index
    // into hex. A slash, 0x2f, becomes %2F, so it cannot split a path.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789ABCDEF";
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

#ifndef __EMSCRIPTEN__
std::string field(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
#endif

}  // namespace

std::string Endpoint::httpBase() const {
    // From parseEndpoint, path is either empty or starts with a slash and does not end in one, so
    // callers can add "/" and more straight after it.
    return std::string(secure ? "https://" : "http://") + host + portText(*this) + path;
}

std::string Endpoint::wsBase() const {
    return std::string(secure ? "wss://" : "ws://") + host + portText(*this) + path;
}

std::optional<Endpoint> parseEndpoint(const std::string& url, std::string* why) {
    Endpoint e;
    std::string_view rest = url;
    const auto scheme = rest.find("://");
    if (scheme == std::string_view::npos) {
        fail(why, "the server address must start with ws://, wss://, http:// or https://");
        return std::nullopt;
    }
    const std::string_view s = rest.substr(0, scheme);
    // Only the security of the scheme is kept: http and ws mean the same here, as httpBase and
    // wsBase each put their own scheme back.
    if (s == "ws" || s == "http")
        e.secure = false;
    else if (s == "wss" || s == "https")
        e.secure = true;
    else {
        fail(why, "unknown scheme '" + std::string(s) + "' (ws, wss, http or https)");
        return std::nullopt;
    }
    rest.remove_prefix(scheme + 3);
    const auto slash = rest.find('/');
    std::string_view hostPort = rest.substr(0, slash);
    e.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    while (!e.path.empty() && e.path.back() == '/') e.path.pop_back();
    e.port = e.secure ? 443 : 80;
    const auto colon = hostPort.rfind(':');
    if (colon != std::string_view::npos && hostPort.find(']') == std::string_view::npos) {
        const auto p = hostPort.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        // from_chars stops at the first character that is no digit, so the end is checked as well:
        // "25x7" would otherwise pass as 25. A colon with nothing after it fails too.
        if (ec != std::errc() || end != p.data() + p.size() || port < 1 || port > 65535) {
            fail(why, "the port '" + std::string(p) + "' is not a port number");
            return std::nullopt;
        }
        e.port = port;
        hostPort = hostPort.substr(0, colon);
    }
    if (hostPort.empty()) {
        fail(why, "the server address names no host");
        return std::nullopt;
    }
    e.host = std::string(hostPort);
    return e;
}

MatchmakeResult requestSeat(const Endpoint& server, const std::string& method,
                            const std::string& roomName, const nlohmann::json& options,
                            long timeoutMs, const std::atomic<bool>* cancel) {
#ifdef __EMSCRIPTEN__
    (void)server, (void)method, (void)roomName, (void)options, (void)timeoutMs, (void)cancel;
    MatchmakeResult none;
    none.error = "this build cannot reach a game server (real online play needs the app)";
    return none;
#else
    static std::once_flag once;
    // curl_global_init must run before other use of libcurl, and call_once keeps it to one run
    // even if several threads ask for seats together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    MatchmakeResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not start a request";
        return result;
    }
    const std::string url = server.httpBase() + "/matchmake/" + method + "/" + escape(roomName);
    const std::string body = options.dump();
    std::string answer;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps only a pointer to the body, so the string must stay alive and unchanged until
    // curl_easy_perform has returned.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Connecting may take 5 s at most, or less if the whole limit is shorter: 3000 stays 3000,
    // 15000 becomes 5000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    // Keeps curl from using signals for its timeouts, which do not go well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (cancel) {
        // The const_cast only fits curl's void* option; the callback just reads the flag. The flag
        // must outlive this call.
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
        curl_easy_setopt(
            curl, CURLOPT_XFERINFOFUNCTION,
            +[](void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                // A non-zero result makes curl give up, so a cancel comes back as an ordinary
                // error in the result.
                return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
            });
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    result.httpStatus = static_cast<int>(status);
    if (rc != CURLE_OK) {
        result.error = std::string("no answer from ") + url + ": " + curl_easy_strerror(rc);
        return result;
    }
    const auto j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        result.error = "the server's answer (HTTP " + std::to_string(status) + ") is not JSON";
        return result;
    }
    if (status != 200 || j.contains("error")) {
        if (j.contains("code") && j["code"].is_number()) result.serverCode = j["code"].get<int>();
        result.error = j.contains("error") && j["error"].is_string()
                           ? j["error"].get<std::string>()
                           : "HTTP " + std::to_string(status);
        return result;
    }
    SeatReservation seat;
    seat.name = field(j, "name");
    seat.roomId = field(j, "roomId");
    seat.sessionId = field(j, "sessionId");
    seat.processId = field(j, "processId");
    seat.publicAddress = field(j, "publicAddress");
    // seatUrl builds its path and query from these three, so a seat without them is useless; name
    // and publicAddress may be empty.
    if (seat.roomId.empty() || seat.sessionId.empty() || seat.processId.empty()) {
        result.error = "the server's seat names no room, session or process";
        return result;
    }
    // The token is taken from our own request, not from the answer, and seatUrl passes it on so
    // that the held seat can be taken up again.
    if (method == "reconnect" && options.contains("reconnectionToken"))
        seat.reconnectionToken = options["reconnectionToken"].get<std::string>();
    result.seat = std::move(seat);
    return result;
#endif
}

std::string seatUrl(const Endpoint& server, const SeatReservation& seat) {
    // A seat with its own public address goes straight there; the scheme still follows the
    // server's, but the server's port and path are not added.
    std::string base = seat.publicAddress.empty()
                           ? server.wsBase()
                           : std::string(server.secure ? "wss://" : "ws://") + seat.publicAddress;
    std::string url = base + "/" + escape(seat.processId) + "/" + escape(seat.roomId) +
                      "?sessionId=" + escape(seat.sessionId);
    if (!seat.reconnectionToken.empty())
        url += "&reconnectionToken=" + escape(seat.reconnectionToken);
    return url;
}

}  // namespace quorvel::net
