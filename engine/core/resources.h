#pragma once
// Resources by path ("layouts/D11AUG2019_CARROM", "art/boards/board_1.svg"), looked up in the
// build's resource folder first, then in the source tree's. A missing or unreadable resource is
// an empty result, never a crash. Paths are relative and may not climb out of the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::resources {

// Replaces the search folders (tests point this at a fixture folder).
void setRoots(std::vector<std::filesystem::path> roots);
const std::vector<std::filesystem::path>& roots();

// The file for `path`, trying each root and, when `path` has no extension, each of `extensions`.
std::optional<std::filesystem::path> locate(std::string_view path,
                                            const std::vector<std::string>& extensions = {});
std::optional<std::string> loadText(std::string_view path,
                                    const std::vector<std::string>& extensions = {".txt", ""});

}  // namespace engine::resources
