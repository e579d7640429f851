#pragma once
// JSON helpers that never throw: every file the game reads may be damaged, and a bad file must
// give a clear error and a default, never a crash.
//
//   std::string error;
//   auto record = engine::parseJson(prefs.getString("PlayerData"), &error);
//   float coins = record ? engine::jsonGet(*record, "coins", 2000.0f) : 2000.0f;
//
//   engine::writeFileAtomically(dataDir / "levels.txt", text);  // all or nothing on disk
//
// Timing: parsing and dumping are linear in the text; writeFileAtomically flushes the file and its
// folder to the storage device (milliseconds on a phone), so keep it off per-frame paths.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper nesting than this is refused: the library's dump and compare recurse.
inline constexpr int kMaxJsonDepth = 256;
// Larger files are refused by readJsonFile, so a damaged size cannot exhaust memory.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 16u * 1024u * 1024u;

// The parsed value, or nullopt with a one-line reason in *error (when error is not null).
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr);

// Reads and parses a whole file. Missing, unreadable, too large or invalid files give nullopt and
// a reason that names the path.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path,
                                           std::string* error = nullptr);

// Compact (indent < 0) or indented text. Invalid UTF-8 in strings is replaced by U+FFFD instead
// of throwing. Returns an empty string only when memory runs out.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

// Replaces `path` with `text` all at once: writes a temporary file beside it, flushes it, then
// renames it over the old file. On any failure the old file is untouched, the temporary is
// removed, a warning is logged, the reason goes to *error and the result is false.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);

// object[key] as T, or `def` when `object` is not an object, the key is missing, or the value has
// another type or does not fit in T. Integers are accepted only from JSON integers; floating
// types accept any JSON number within their range; bool only from true/false. No exception
// escapes.
template <typename T>
T jsonGet(const nlohmann::json& object, std::string_view key, T def) {
    if (!object.is_object()) return def;
    auto it = object.find(key);
    if (it == object.end()) return def;
    const nlohmann::json& v = *it;
    if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean() ? v.get<bool>() : def;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            return std::in_range<T>(u) ? static_cast<T>(u) : def;
        }
        if (v.is_number_integer()) {
            auto i = v.get<std::int64_t>();
            return std::in_range<T>(i) ? static_cast<T>(i) : def;
        }
        return def;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return def;
        double d = v.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return def;
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string() ? v.get_ref<const std::string&>() : def;
    } else {
        try {
            return v.get<T>();
        } catch (...) {
            return def;
        }
    }
}

// So that jsonGet(object, "name", "-") gives a std::string.
inline std::string jsonGet(const nlohmann::json& object, std::string_view key, const char* def) {
    return jsonGet<std::string>(object, key, def);
}

}  // namespace engine
