/*
 * Checks a web address and hands it to the system browser. openUrl() is the common entry: it runs
 * isOpenableUrl() and calls the subclass's launch() only for an address that passed, so launch()
 * itself does no checking. On the desktop that starts a child process; in an Emscripten build it
 * opens a tab from the page.
 */
#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace engine {
namespace {
constexpr std::size_t kMaxUrlLength = 2048;

// Only s is lowered, so prefix must already be in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool isUrlChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // strchr also finds the terminating zero of its list, so a zero byte would pass without the
    // second test.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool isHostChar(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-';
}

// For log lines: the address with anything unprintable made visible, cut short.
std::string printable(std::string_view url) {
    std::string out;
    // Works byte by byte, so one accented letter in UTF-8 shows as two question marks.
    for (unsigned char c : url.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    if (url.size() > 200) out += "...";
    return out;
}
}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    std::size_t at = 0;
    if (startsWithNoCase(url, "https://"))
        at = 8;
    else if (startsWithNoCase(url, "http://"))
        at = 7;
    else
        return false;
    for (unsigned char c : url)
        if (!isUrlChar(c)) return false;

    // Authority: host[:port], up to the first '/', '?' or '#'.
    std::size_t end = url.find_first_of("/?#", at);
    std::string_view authority =
        url.substr(at, end == std::string_view::npos ? url.npos : end - at);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority, port;
    if (authority.front() == '[') {
        std::size_t close = authority.find(']');
        // Requires at least two characters between the brackets: "[::]" has close at 3 and passes,
        // "[:]" has it at 2 and is refused.
        if (close == std::string_view::npos || close < 3) return false;
        for (unsigned char c : authority.substr(1, close - 1))
            if (!std::isxdigit(c) && c != ':' && c != '.') return false;
        host = authority.substr(0, close + 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else {
        // Splits at the first colon, so in "a:b:1" the port is "b:1" and fails the digit check
        // below.
        std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (host.empty() || host.front() == '.' || host.front() == '-') return false;
        for (unsigned char c : host)
            if (!isHostChar(c)) return false;
    }
    // A missing port is an empty view and passes both checks; a colon with nothing after it was
    // refused above.
    if (port.size() > 5) return false;
    for (unsigned char c : port)
        if (!std::isdigit(c)) return false;
    return true;
}

bool Browser::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warn("browser: refusing to open '", printable(url),
                  "' (only http and https addresses)");
        return false;
    }
    // The copy gives launch() a zero-terminated string, which a string_view does not promise.
    return launch(std::string(url));
}

#ifdef __EMSCRIPTEN__
// In the page the system browser is the page's own: the address opens in a new tab.
bool DesktopBrowser::launch(const std::string& url) {
    // window.open gives null when the page blocks the new tab, which becomes 0 here and a false
    // result.
    const bool opened =
        EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank') ? 1 : 0; }, url.c_str()) != 0;
    if (opened)
        log::info("browser: opening ", url);
    else
        log::warn("browser: the page refused to open ", url, " (a pop-up blocker?)");
    return opened;
}
#else
bool DesktopBrowser::launch(const std::string& url) {
    // The address is a single argument, so nothing splits or expands it. The array must end with a
    // null pointer.
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror. Success
    // means the process was started, not that a page opened.
    if (rc != 0) {
        log::warn("browser: cannot start ", program_, " (", std::strerror(rc), ")");
        return false;
    }
    log::info("browser: opening ", url);
    // Reap it whenever it ends, so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so it is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
#endif

}  // namespace engine
