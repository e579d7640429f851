#pragma once
// Scratch folders and small helpers for the challenge level tests.
#include "support/scratch.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace levels_test {
namespace fs = std::filesystem;

// Scratch folders named after this suite, so a left-over folder says where it came from.
class TempDir : public scratch::TempDir {
  public:
    TempDir() : scratch::TempDir("levels") {}
};

using scratch::writeFile;

using scratch::readFile;

inline int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos;
         pos = haystack.find(needle, pos + needle.size()))
        ++n;
    return n;
}

}  // namespace levels_test
