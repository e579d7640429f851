// libFuzzer target of the preference store's values: the input is a list of writes, deletes and
// raw rows (any type number, any SQLite value, as a damaged or foreign file would hold them) on a
// real store in a scratch folder. Every value set must read back exactly (float bits, NaN payloads,
// bytes of any kind in keys and strings), before and after the store is closed and opened again;
// raw rows must never crash the reading, and a value that cannot be read is left out.
//   scripts/fuzz.sh builds and runs it.
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"

namespace fs = std::filesystem;
using engine::PrefStore;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "pref_values_fuzz: %s\n", what);
    std::abort();
}

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    std::string text() {
        const std::size_t len = std::min<std::size_t>(byte() % 24, n);
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return s;
    }
};

using Value = std::variant<int, std::uint32_t, std::string>;  // float kept as its bits

// The scratch folder of this process, removed at exit (kept on the heap, so it outlives the
// handler that removes it).
fs::path* scratchFolder = nullptr;

void removeScratch() {
    PrefStore::resetForTests();
    std::error_code ec;
    fs::remove_all(*scratchFolder, ec);
}

const fs::path& folder() {
    if (!scratchFolder) {
        scratchFolder = new fs::path(fs::temp_directory_path() /
                                     ("quorvel-pref-fuzz-" + std::to_string(::getpid())));
        fs::remove_all(*scratchFolder);
        fs::create_directories(*scratchFolder);
        std::atexit(removeScratch);
    }
    return *scratchFolder;
}

void expectStored(const std::map<std::string, Value>& model) {
    PrefStore& s = PrefStore::instance();
    for (const auto& [key, v] : model) {
        if (const int* i = std::get_if<int>(&v)) {
            if (s.typeOf(key) != PrefStore::Type::Int || s.getInt(key, ~*i) != *i)
                fail("an int did not read back");
        } else if (const std::uint32_t* f = std::get_if<std::uint32_t>(&v)) {
            if (s.typeOf(key) != PrefStore::Type::Float ||
                std::bit_cast<std::uint32_t>(s.getFloat(key)) != *f)
                fail("a float did not read back bit for bit");
        } else if (s.typeOf(key) != PrefStore::Type::String ||
                   s.getString(key) != std::get<std::string>(v)) {
            fail("a string did not read back");
        }
    }
}

// A row written past the store, as another program or a damaged file could leave it.
void writeRaw(Reader& in, const std::string& key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder() / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* st = nullptr;
    // The CHECK on the type is skipped, as a foreign writer may have done.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = 1", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)", -1,
                           &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, static_cast<int>(in.byte() % 6) - 1);
        const std::string bytes = in.text();
        switch (in.byte() % 5) {
            case 0:
                sqlite3_bind_int64(st, 3, static_cast<std::int64_t>(in.word()) << 32 | in.word());
                break;
            case 1:
                sqlite3_bind_double(
                    st, 3,
                    std::bit_cast<double>(static_cast<std::uint64_t>(in.word()) << 32 | in.word()));
                break;
            case 2:
                sqlite3_bind_text(st, 3, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            case 3:
                sqlite3_bind_blob(st, 3, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(st, 3);
                break;
        }
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    PrefStore::resetForTests();
    for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(folder() / f);
    PrefStore& store = PrefStore::instance();
    if (!store.open(folder())) fail("a fresh store in a scratch folder is not backed by its file");

    std::map<std::string, Value> model;
    Reader in{data, size};
    while (!in.empty()) {
        const std::uint8_t op = in.byte() % 6;
        const std::string key = in.text();
        switch (op) {
            case 0: {
                const int v = static_cast<int>(in.word());
                store.setInt(key, v);
                model[key] = v;
                break;
            }
            case 1: {
                const std::uint32_t bits = in.word();
                store.setFloat(key, std::bit_cast<float>(bits));
                model[key] = bits;
                break;
            }
            case 2: {
                const std::string v = in.text();
                store.setString(key, v);
                model[key] = v;
                break;
            }
            case 3:
                store.deleteKey(key);
                model.erase(key);
                if (store.hasKey(key)) fail("a deleted key is still there");
                break;
            case 4:
                store.close();
                writeRaw(in, key);
                model.erase(key);
                if (!store.open(folder()) && fs::exists(folder() / "prefs.db"))
                    fail("a readable file was left but not used");
                // What the file held before the raw row is still there, or the file was moved
                // aside whole and the store starts empty.
                if (store.isOpen() && !fs::exists(folder() / "prefs.db"))
                    fail("no file after open");
                if (!fs::exists(folder() / "prefs.db")) return 0;
                {
                    bool movedAside = false;
                    for (const auto& e : fs::directory_iterator(folder()))
                        movedAside |=
                            e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0;
                    if (movedAside) {
                        for (const auto& e : fs::directory_iterator(folder()))
                            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0)
                                fs::remove(e.path());
                        model.clear();
                    }
                }
                break;
            default:
                (void)store.getInt(key);
                (void)store.getFloat(key);
                (void)store.getString(key);
                break;
        }
        expectStored(model);
    }
    store.close();
    if (!store.open(folder())) fail("the store could not open its own file again");
    expectStored(model);
    store.close();
    return 0;
}
