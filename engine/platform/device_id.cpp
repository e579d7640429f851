/*
 * Makes and checks UUID text and keeps one such id in a file. The FileDeviceId constructor does
 * all the file work: readIdFile() gives the trimmed text, an empty text for damage, or none when
 * reading failed, and isUuidText() then decides whether the text is used. Bad text sends the file
 * to a name from asideName() before a new id is written. id_ is set on each path, so a disk
 * failure costs only the keeping of the id, not the id itself.
 */
#include "engine/platform/device_id.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/json.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
// Larger than any id, so a huge damaged file is never read whole.
constexpr std::uintmax_t kMaxIdFileBytes = 256;

std::string trimmed(std::string s) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && isSpace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// Tries .damaged-1, .damaged-2 and so on and returns the first name not taken, since renaming onto
// an existing file would replace it on POSIX.
fs::path asideName(const fs::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path p = file;
        p += ".damaged-" + std::to_string(n);
        if (!fs::exists(p, ec)) return p;
    }
}
}  // namespace

std::string generateUuidV4() {
    std::random_device entropy;
    std::array<std::uint8_t, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        std::uint32_t r = entropy();
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // The top four bits of byte 6 become 4 (version) and the top two of byte 8 become binary 10
    // (variant): 0xff turns into 0x4f and 0xbf.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, which are text positions 8, 13, 18 and 23, where
        // isUuidText() looks for them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0f];
    }
    return out;
}

// Checks the shape only: upper-case digits and other versions pass too.
bool isUuidText(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
}

namespace {
// The file's text, or none when it cannot be read at all (no permission, an I/O error while
// reading): that is not damage, and such a file is left as it is. A folder in its place is damage.
std::optional<std::string> readIdFile(const fs::path& file, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return std::string();
    const auto size = fs::file_size(file, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    if (size > kMaxIdFileBytes) return std::string();  // too long to be an id: damaged
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text(kMaxIdFileBytes + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    const bool failed = std::ferror(f) != 0;
    // errno is saved before fclose(), which may change it.
    if (failed) why = std::strerror(errno);
    std::fclose(f);
    if (failed) return std::nullopt;
    return trimmed(text);
}
}  // namespace

FileDeviceId::FileDeviceId(fs::path file) {
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (exists) {
        std::string why;
        const std::optional<std::string> text = readIdFile(file, why);
        if (!text) {
            // This id is not written, so a later run that can read the file gets the id stored
            // there.
            id_ = generateUuidV4();
            log::warn("device id: cannot read ", file.string(), " (", why,
                      "); it is left as it is and this run uses an id of its own");
            return;
        }
        if (isUuidText(*text)) {
            id_ = *text;
            return;
        }
        fs::path aside = asideName(file);
        fs::rename(file, aside, ec);
        if (ec)
            log::warn("device id: ", file.string(), " is damaged and cannot be moved aside (",
                      ec.message(), "); making a new id");
        else
            log::warn("device id: ", file.string(), " is damaged, moved aside to ", aside.string(),
                      "; making a new id");
    }
    id_ = generateUuidV4();
    std::string error;
    if (!writeFileAtomically(file, id_ + "\n", &error))
        log::warn("device id: cannot keep the id (", error, "); it lasts for this run only");
    else if (!exists)
        log::info("device id: made a new id in ", file.string());
}

}  // namespace engine
