#pragma once
// Scratch folders and file helpers for the platform tests.
#include "support/scratch.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platformtest {
namespace fs = std::filesystem;

// Scratch folders named after this suite, so a left-over folder says where it came from.
class TempDir : public scratch::TempDir {
  public:
    TempDir() : scratch::TempDir("platform") {}
};

using scratch::writeFile;

using scratch::readFile;

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

inline int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace platformtest
