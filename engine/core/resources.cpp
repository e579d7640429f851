/*
 * Resolves a relative resource path to a file under one of the search roots and reads it whole.
 * The root list is one function-local static shared by the calls here, so setRoots affects later
 * lookups. loadText relies on locate for the path check and the search, and both return nullopt on
 * failure.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine::resources {
namespace {
std::vector<std::filesystem::path>& rootList() {
    static std::vector<std::filesystem::path> r{QUORVEL_BUILD_RESOURCES, QUORVEL_SOURCE_RESOURCES};
    return r;
}

bool safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void setRoots(std::vector<std::filesystem::path> roots) {
    rootList() = std::move(roots);
}
const std::vector<std::filesystem::path>& roots() {
    return rootList();
}

std::optional<std::filesystem::path> locate(std::string_view path,
                                            const std::vector<std::string>& extensions) {
    if (!safeRelative(path)) {
        log::warn("resources: refusing path '", path, "'");
        return std::nullopt;
    }
    // Passing an error code keeps is_regular_file from throwing; an error simply counts as no
    // match.
    std::error_code ec;
    const std::filesystem::path rel{std::string(path)};
    for (auto& root : rootList()) {
        std::filesystem::path base = root / rel;
        // For "a/b" with {".txt", ""}, a root is tried as a/b.txt and then a/b before the next
        // root gets its turn.
        if (!rel.has_extension() || extensions.empty()) {
            for (auto& ext : extensions) {
                auto candidate = base;
                candidate += ext;
                if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
            }
        }
        if (std::filesystem::is_regular_file(base, ec)) return base;
    }
    return std::nullopt;
}

std::optional<std::string> loadText(std::string_view path,
                                    const std::vector<std::string>& extensions) {
    auto file = locate(path, extensions);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        log::warn("resources: cannot read ", file->string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine::resources
