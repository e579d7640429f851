/*
 * Turns JSON text and files into values and writes text back to disk, reporting failures through
 * return values and an optional error string. Reading a file checks its type and size, loads the
 * bytes and hands them to the text parser, which measures nesting before the library sees the
 * input. Writing goes through a temporary file, a flush and a rename, in that order. The only
 * state kept between calls is an atomic counter that helps keep temporary names apart.
 */
#include "engine/storage/json.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Nesting depth of the text's arrays and objects, ignoring brackets inside strings. Stops counting
// once past kMaxJsonDepth; the parser reports any other fault.
int nestingDepth(std::string_view text) {
    // For [{"a":"]"}] the depth goes to 1, then 2; the bracket inside the string is skipped, so
    // the result is 2.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > kMaxJsonDepth) break;
        } else if (c == ']' || c == '}') {
            // Surplus closers can push this below zero; that is harmless here, since the parser
            // rejects such text.
            --depth;
        }
    }
    return deepest;
}

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Writes all of `text`, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write, say 4 of 10 bytes, the next round starts at byte 4 with 6 left.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error) {
    // Depth 256 passes and 257 is refused, before any value is built.
    if (nestingDepth(text) > kMaxJsonDepth) {
        setError(error, "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return std::nullopt;
    }
    try {
        // Malformed or empty text makes the library throw; the handlers below turn that into
        // nullopt.
        return nlohmann::json::parse(text.data(), text.data() + text.size());
    } catch (const std::exception& e) {
        setError(error, e.what());
    } catch (...) {
        setError(error, "unknown JSON parse failure");
    }
    return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // The not_found type is tested first in the message, so a missing file reads "no such file"
    // whether or not ec is set.
    if (ec || status.type() != fs::file_type::regular) {
        setError(error, path.string() + ": " +
                            (status.type() == fs::file_type::not_found ? "no such file"
                             : ec                                      ? ec.message()
                                                                       : "not a regular file"));
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        setError(error, path.string() + ": " + ec.message());
        return std::nullopt;
    }
    if (size > kMaxJsonFileBytes) {
        setError(error, path.string() + ": " + std::to_string(size) + " bytes is too large");
        return std::nullopt;
    }
    std::string text;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            setError(error, path.string() + ": cannot open (" + errnoText(errno) + ")");
            return std::nullopt;
        }
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // The file may have shrunk since its size was taken; trimming to the count actually read
        // keeps padding zeros out of the parser. A short read alone does not set bad().
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            setError(error, path.string() + ": read failed");
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        setError(error, path.string() + ": " + e.what());
        return std::nullopt;
    }
    std::string parseError;
    auto parsed = parseJson(text, &parseError);
    if (!parsed) setError(error, path.string() + ": " + parseError);
    return parsed;
}

std::string dumpJson(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string* error) {
    static std::atomic<unsigned> counter{0};
    // Staying in the target's folder keeps the rename within one file system. Process id and
    // counter separate concurrent writers, as in levels.txt.tmp-812-0.
    fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1));
    // Takes err by value because unlink and logging may change errno.
    auto fail = [&](const std::string& what, int err, bool removeTmp) {
        if (removeTmp) ::unlink(tmp.c_str());
        std::string message =
            "cannot write " + path.string() + ": " + what + " (" + errnoText(err) + ")";
        log::warn(message);
        setError(error, std::move(message));
        return false;
    };

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Nothing is unlinked here: with O_EXCL, a file already under that name was not created by
    // this call.
    if (fd < 0) return fail("cannot create " + tmp.string(), errno, false);
    // The data must be on the device before the rename makes it the file, or a power cut could
    // leave an empty file under the real name.
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        // Saved first, since close may overwrite errno.
        int err = errno;
        ::close(fd);
        return fail("write failed", err, true);
    }
    if (::close(fd) != 0) return fail("close failed", errno, true);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename failed", errno, true);

    // Make the rename itself durable; the file is already complete either way.
    fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or flush the folder is ignored, because the new content is already in place
    // under the real name.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
