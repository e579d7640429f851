/*
 * Turns a server address and join options into the HTTP request for a seat, the server's reply
 * into a seat or an error text, and the seat into the socket URL to open. The Endpoint that
 * parseEndpoint yields goes to seatRequest first and to seatUrl once there is a seat.
 * readSeatAnswer needs the same method and options as the request, because a reconnection and a
 * new private room are read differently. Nothing is kept between calls, and a bad address, code or
 * answer comes back as nullopt or an error text.
 */
#include "game/online/net/matchmaker.h"

#include <cctype>
#include <charconv>

namespace quorvel::net {

namespace {

void fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// The port is written only when the scheme does not already imply it: secure with 443 gives an
// empty string, secure with 80 gives ":80".
std::string portText(const Endpoint& e) {
    const bool defaultPort = (e.secure && e.port == 443) || (!e.secure && e.port == 80);
    return defaultPort ? std::string() : ":" + std::to_string(e.port);
}

// Query values of a seat are ids the server made, but a reconnection token is passed through.
std::string escape(const std::string& s) {
    std::string out;
    // Works on bytes, so a character of several UTF-8 bytes becomes several escapes. The bytes
    // must be unsigned: a negative char would be invalid for isalnum and would index outside hex.
    // For ':' (0x3A) the high half is 3 and the low half 10, giving "%3A".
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

// An absent member and one of the wrong type both read as empty, so callers need a single
// emptiness test.
std::string field(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string Endpoint::httpBase() const {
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
    // The path keeps its leading slash and loses the trailing ones, since the URL builders append
    // "/" themselves; a lone "/" ends up empty.
    e.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    while (!e.path.empty() && e.path.back() == '/') e.path.pop_back();
    e.port = e.secure ? 443 : 80;
    const auto colon = hostPort.rfind(':');
    // A bracketed IPv6 host has colons of its own, so it is not split. "[::1]:2567" stays whole in
    // host while port keeps the scheme's default, which portText leaves out, and the base URL
    // still reads correctly.
    if (colon != std::string_view::npos && hostPort.find(']') == std::string_view::npos) {
        const auto p = hostPort.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        // Parsing must consume the whole text, so "80x" is refused as well as "70000"; an empty
        // port or one too big for int already sets ec.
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

std::optional<std::string> readCode(std::string_view typed) {
    // Bounds the work on pasted text while leaving room for separators around the six characters.
    if (typed.size() > 32) return std::nullopt;
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        // Upper-casing comes before the lookup because the alphabet holds capitals only: "ab-2
        // 3cd" becomes "AB23CD", while a '0' anywhere refuses the whole text.
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (kCodeAlphabet.find(up) == std::string_view::npos) return std::nullopt;
        code.push_back(up);
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

engine::HttpRequest seatRequest(const Endpoint& server, const std::string& method,
                                const std::string& roomName, const nlohmann::json& options) {
    engine::HttpRequest r;
    r.method = "POST";
    // A "private/" method is already the path below the base. The others go under /matchmake/ with
    // the room: "joinOrCreate" and "moscow" give "/matchmake/joinOrCreate/moscow".
    r.url = method.rfind("private/", 0) == 0
                ? server.httpBase() + "/" + method
                : server.httpBase() + "/matchmake/" + method + "/" + escape(roomName);
    // A name cut or stored badly may hold broken UTF-8: it goes as U+FFFD, never as an error.
    r.body = options.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    r.timeoutMs = 10000;
    r.maxResponseBytes = kMaxSeatAnswerBytes;
    return r;
}

MatchmakeResult readSeatAnswer(const engine::HttpResponse& answer, const std::string& method,
                               const nlohmann::json& options) {
    MatchmakeResult result;
    result.httpStatus = answer.status;
    // A transport error comes first, since the body then says nothing about a seat.
    if (!answer.error.empty()) {
        result.error = answer.error;
        return result;
    }
    const auto status = answer.status;
    // With exceptions off, text that does not parse comes back as a discarded value, tested next.
    const auto j = nlohmann::json::parse(answer.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        result.error = "the server's answer (HTTP " + std::to_string(status) + ") is not JSON";
        return result;
    }
    // An "error" member refuses the seat even under status 200. serverCode stays 0 unless the code
    // is an integer.
    if (status != 200 || j.contains("error")) {
        if (j.contains("code") && j["code"].is_number_integer())
            result.serverCode = j["code"].get<int>();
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
    // These three build the socket URL, so none may be empty; name and publicAddress may be.
    if (seat.roomId.empty() || seat.sessionId.empty() || seat.processId.empty()) {
        result.error = "the server's seat names no room, session or process";
        return result;
    }
    // The token is copied from our own request, as seatUrl has to repeat it to the room.
    if (method == "reconnect") seat.reconnectionToken = field(options, "reconnectionToken");
    if (method == "private/create") {
        // The code is shown to the player and passed on to a friend: only one of ours will do.
        const auto code = readCode(field(j, "code"));
        // readCode also accepts looser spellings, so the comparison demands the exact form:
        // "ab23cd" would read as "AB23CD", differ and be refused.
        if (!code || *code != field(j, "code")) {
            result.error = "the server's private room came without a code";
            return result;
        }
        seat.privateCode = *code;
        const auto life = j.find("codeSeconds");
        // The range is tested as long long before the value is read as int, so a huge number
        // cannot wrap into a plausible one. Anything outside 1 to 86400 leaves codeSeconds at 0.
        if (life != j.end() && life->is_number_integer() && life->get<long long>() > 0 &&
            life->get<long long>() <= 86400)
            seat.codeSeconds = life->get<int>();
    }
    result.seat = std::move(seat);
    return result;
}

std::string seatUrl(const Endpoint& server, const SeatReservation& seat) {
    // publicAddress has neither scheme nor path: the scheme follows the server's, and the server's
    // own path is not added.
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
