#include "engine/platform/device_id.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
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
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0f];
    }
    return out;
}

bool isUuidText(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
}

FileDeviceId::FileDeviceId(fs::path file) {
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (exists) {
        std::string text;
        const auto size = fs::file_size(file, ec);
        if (!ec && size <= kMaxIdFileBytes) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            text = trimmed(ss.str());
        }
        if (isUuidText(text)) {
            id_ = text;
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
