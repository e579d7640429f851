// libFuzzer target of the preference store's values: the input is a list of writes, deletes and
// raw rows (any type number, any SQLite value, as a damaged or foreign file would hold them) on a
// real store in a scratch folder. Every value set must read back exactly (float bits, NaN payloads,
// bytes of any kind in keys and strings) from memory, from the file as it holds it, and after the
// store is closed and opened again (each raw row does that); raw rows must never crash the reading,
// and a value that cannot be read is left out.
// The store is made once a process, in a folder in memory (/dev/shm where there is one: the file is
// the point, the device's flushes are not), and emptied for each input with one delete; only an
// input that left it unusable makes it anew.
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
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "fuzz/keeps_state.h"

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

// A second connection to the store's file, kept from input to input: it reads what the file holds
// and writes the raw rows. Made again whenever the file it reads is replaced.
sqlite3* side = nullptr;
sqlite3_stmt* sideRead = nullptr;

void dropSide() {
    sqlite3_finalize(sideRead);
    sideRead = nullptr;
    sqlite3_close(side);
    side = nullptr;
}

void removeScratch() {
    dropSide();
    PrefStore::resetForTests();
    std::error_code ec;
    fs::remove_all(*scratchFolder, ec);
}

fs::path memoryFolder() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
    return fs::temp_directory_path();
}

const fs::path& folder() {
    if (!scratchFolder) {
        scratchFolder =
            new fs::path(memoryFolder() / ("quorvel-pref-fuzz-" + std::to_string(::getpid())));
        fs::remove_all(*scratchFolder);
        fs::create_directories(*scratchFolder);
        std::atexit(removeScratch);
    }
    return *scratchFolder;
}

sqlite3* sideDb() {
    if (!side && sqlite3_open_v2((folder() / "prefs.db").c_str(), &side, SQLITE_OPEN_READWRITE,
                                 nullptr) != SQLITE_OK) {
        sqlite3_close(side);
        side = nullptr;
    }
    return side;
}

// Every value of the model, as the file holds it: its type code and its value's storage (an int as
// INTEGER, a float as the INTEGER of its bits, a string as TEXT bytes).
void expectInFile(const std::map<std::string, Value>& model) {
    sqlite3* db = sideDb();
    if (!db) fail("the store's file cannot be read");
    if (!sideRead && sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1,
                                        &sideRead, nullptr) != SQLITE_OK)
        fail("the store's file has no table of values");
    for (const auto& [key, v] : model) {
        sqlite3_bind_text(sideRead, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(sideRead) != SQLITE_ROW) fail("a value set is not in the file");
        const int type = sqlite3_column_int(sideRead, 0);
        const int storage = sqlite3_column_type(sideRead, 1);
        const sqlite3_int64 number = sqlite3_column_int64(sideRead, 1);
        bool same = false;
        if (const int* i = std::get_if<int>(&v)) {
            same = type == 1 && storage == SQLITE_INTEGER && number == *i;
        } else if (const std::uint32_t* f = std::get_if<std::uint32_t>(&v)) {
            same = type == 2 && storage == SQLITE_INTEGER && number == *f;
        } else {
            const auto& want = std::get<std::string>(v);
            const auto* text = static_cast<const char*>(sqlite3_column_blob(sideRead, 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(sideRead, 1));
            same = type == 3 && storage == SQLITE_TEXT && size == want.size() &&
                   (size == 0 || std::memcmp(text, want.data(), size) == 0);
        }
        if (sqlite3_step(sideRead) != SQLITE_DONE) fail("a key is in the file twice");
        sqlite3_reset(sideRead);
        sqlite3_clear_bindings(sideRead);
        if (!same) fail("a value set is in the file as something else");
    }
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
    sqlite3* db = sideDb();
    if (!db) return;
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
    // Into the database and the log emptied, as closing the last connection to it would: the
    // store opens on the file as another program leaves it.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}
}  // namespace

// The store stays open from one input to the next (see keeps_state.h).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::noLeakCheckPerInput(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    PrefStore& store = PrefStore::instance();
    if (store.isOpen() && store.durable() && fs::exists(folder() / "prefs.db")) {
        store.deleteAll();
        if (store.hasKey("") || !store.durable()) fail("the store did not empty");
    } else {
        dropSide();
        PrefStore::resetForTests();
        for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(folder() / f);
        if (!store.open(folder()))
            fail("a fresh store in a scratch folder is not backed by its file");
    }

    std::map<std::string, Value> model;
    Reader in{data, size};
    // Each write is a transaction of its own and each raw row a reopen of the store: an input runs
    // at most this many of them, so it stays well under a millisecond.
    constexpr int kMaxOps = 24, kMaxRawRows = 1;
    int rawRows = 0;
    for (int ops = 0; !in.empty() && ops < kMaxOps; ++ops) {
        std::uint8_t op = in.byte() % 6;
        const std::string key = in.text();
        if (op == 4 && ++rawRows > kMaxRawRows) op = 5;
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
                        dropSide();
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
    // What was set is in the file itself; reading it back through a reopened store is what the
    // raw rows' inputs do (and reopening for every input would cost more than the rest of it).
    expectInFile(model);
    return 0;
}
