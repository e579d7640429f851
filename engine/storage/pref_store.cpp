#include "engine/storage/pref_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "engine/core/log.h"

// Durability choice: WAL journal with synchronous=NORMAL.
//
// A set runs one autocommit transaction. In WAL mode its commit appends the changed pages to
// prefs.db-wal with write(2) before sqlite3_step() returns, so the bytes are in the kernel's page
// cache. Ending the process at any point after that (the phone's system stopping a backgrounded
// game, a crash, kill -9) cannot take back a finished write(2): every set that returned is read
// back on the next start. The frames are checksummed, so a process killed in the middle of a commit
// leaves the file consistent and only that unfinished set is missing.
//
// What NORMAL gives up against FULL is the fsync of the log on every commit: after a power cut or a
// kernel crash the last few sets may roll back (never a corrupt file). FULL would cost one flash
// flush per set (on the desktop about 170 us per set against 22 us; several milliseconds on a
// phone), and the game writes some values every frame; the game relies on the platform to keep
// what was written instead. Checkpoints (every ~1000 log pages)
// still flush, so older sets are on the device.

namespace engine {
namespace fs = std::filesystem;

namespace {

// "QRVP" in the database header marks a file as our preference store.
constexpr int kApplicationId = 0x51525650;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

// Stored type codes; a value's storage is: int as INTEGER, float as the INTEGER of its 32 bits
// (SQLite's REAL would turn NaN into NULL), string as TEXT bytes.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

using Value = std::variant<int, float, std::string>;

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    // Not "IN (1, 2, 3)": that builds a temporary table on every write and triples its cost.
    "  type INTEGER NOT NULL CHECK(type BETWEEN 1 AND 3),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1364350544;"  // kApplicationId
    "PRAGMA user_version = 1;"
    "COMMIT;";

static_assert(kApplicationId == 1364350544);

enum class Outcome { Ok, Damaged, Unusable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

Attempt damaged(std::string reason) {
    return {Outcome::Damaged, std::move(reason)};
}
Attempt unusable(std::string reason) {
    return {Outcome::Unusable, std::move(reason)};
}

// Errors that say the file's content is bad, as opposed to the file being out of reach.
bool isContentError(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string dbError(sqlite3* db, int rc) {
    std::string out = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return out + " (code " + std::to_string(rc) + ")";
}

Attempt fromError(sqlite3* db, int rc, std::string_view what) {
    std::string reason = std::string(what) + ": " + dbError(db, rc);
    return isContentError(rc) ? damaged(std::move(reason)) : unusable(std::move(reason));
}

void closeQuietly(sqlite3*& db, bool keepLog) {
    if (!db) return;
    // A bad file is evidence: closing must not fold its -wal into it or delete the -wal.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
}

// Runs a statement that returns one text cell (a pragma) and gives that cell back.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    out.clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        if (text) out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

std::string bytesOf(sqlite3_stmt* st, int column) {
    const void* data = sqlite3_column_blob(st, column);
    int size = sqlite3_column_bytes(st, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Reads every row into `out`. Rows that do not hold what their type says are counted in `skipped`.
int loadRows(sqlite3* db, std::unordered_map<std::string, Value>& out, int& skipped) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The store writes every key as text. A key stored as a BLOB by another writer is a second
        // row for the same bytes that no write of ours ever updates: read, it would shadow the
        // value set last.
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key = bytesOf(st, 0);
        int kind = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        sqlite3_int64 number = sqlite3_column_int64(st, 2);
        if (kind == static_cast<int>(Kind::Int) && storage == SQLITE_INTEGER &&
            number >= INT32_MIN && number <= INT32_MAX) {
            out[std::move(key)] = static_cast<int>(number);
        } else if (kind == static_cast<int>(Kind::Float) && storage == SQLITE_INTEGER &&
                   number >= 0 && number <= UINT32_MAX) {
            out[std::move(key)] = std::bit_cast<float>(static_cast<std::uint32_t>(number));
        } else if (kind == static_cast<int>(Kind::String) &&
                   (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            out[std::move(key)] = bytesOf(st, 2);
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's check reports come as many lines; a log line stays one line and short.
std::string oneLine(std::string text) {
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string uriFor(const fs::path& p, std::string_view query) {
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// What SQLite's recovery will not read from a write-ahead log left by an earlier run.
//
// Recovery replays frames from the start of the log up to the first one whose salts or running
// checksum do not match, and silently drops every frame after it. A process killed in the middle
// of a commit leaves one torn frame at the end, and a log restarted after a checkpoint keeps the
// frames of its earlier round after the new ones (they carry the old salts): both are normal. Only
// frames of the log's own round (its salts) after a bad one, or frames behind an unreadable log
// header, are writes that were acknowledged and are now lost.
struct WalLoss {
    long firstBad = 0;  // the first frame recovery stops at, from 1
    long frames = 0;    // frames of this round that recovery will not read
    long commits = 0;   // of them, the ends of a transaction: acknowledged writes
    long total = 0;     // whole frames in the file
    bool badHeader = false;
};

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// SQLite's log checksum: 32-bit words in the byte order the log's magic number names, taken in
// pairs and summed into the running pair (s0, s1).
void walChecksum(bool bigEndianWords, const unsigned char* p, std::size_t n, std::uint32_t& s0,
                 std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint32_t x0 = bigEndian32(p + i);
        std::uint32_t x1 = bigEndian32(p + i + 4);
        if (!bigEndianWords) {
            x0 = __builtin_bswap32(x0);
            x1 = __builtin_bswap32(x1);
        }
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

std::optional<WalLoss> scanWal(const fs::path& wal) {
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    std::string bytes;
    {
        std::FILE* f = std::fopen(wal.c_str(), "rb");
        if (!f) return std::nullopt;
        char buf[1 << 16];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    // A header that never finished: no frame was written after it, so nothing was acknowledged.
    if (bytes.size() <= kHeader) return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t magic = bigEndian32(h);
    std::uint32_t pageSize = bigEndian32(h + 8);
    if (pageSize == 1) pageSize = 65536;
    const bool bigEndianWords = (magic & 1) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    walChecksum(bigEndianWords, h, 24, s0, s1);
    WalLoss loss;
    if ((magic & ~1u) != 0x377f0682u || bigEndian32(h + 4) != 3007000u || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || s0 != bigEndian32(h + 24) ||
        s1 != bigEndian32(h + 28)) {
        loss.badHeader = true;
        return loss;
    }
    const std::size_t frameSize = kFrameHeader + pageSize;
    loss.total = static_cast<long>((bytes.size() - kHeader) / frameSize);
    bool readable = true;
    for (long i = 0; i < loss.total; ++i) {
        const unsigned char* fh = h + kHeader + static_cast<std::size_t>(i) * frameSize;
        const bool ownRound = std::memcmp(fh + 8, h + 16, 8) == 0;
        if (readable) {
            std::uint32_t c0 = s0, c1 = s1;
            walChecksum(bigEndianWords, fh, 8, c0, c1);
            walChecksum(bigEndianWords, fh + kFrameHeader, pageSize, c0, c1);
            if (ownRound && bigEndian32(fh) != 0 && c0 == bigEndian32(fh + 16) &&
                c1 == bigEndian32(fh + 20)) {
                s0 = c0;
                s1 = c1;
                continue;
            }
            readable = false;
            loss.firstBad = i + 1;
            // The first bad frame itself may be a torn last write: it counts only with company.
            if (ownRound && bigEndian32(fh + 4) != 0) ++loss.commits;
            continue;
        }
        if (!ownRound) continue;
        ++loss.frames;
        if (bigEndian32(fh + 4) != 0) ++loss.commits;
    }
    if (loss.frames == 0) return std::nullopt;
    ++loss.frames;  // the bad frame they follow
    return loss;
}

std::function<void()>& commitListener() {
    static std::function<void()> listener;
    return listener;
}

void committed() {
    if (auto& listener = commitListener()) listener();
}

}  // namespace

struct PrefStore::Impl {
    std::unordered_map<std::string, Value> values;
    fs::path path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    bool warnedUnopened = false;
    int batchDepth = 0;  // writeTogether calls running; only the outermost one commits
    // A write of the running writeTogether failed: the rest of it is not sent to the file (SQLite
    // may already have rolled the transaction back, and a later write would then commit alone),
    // and the whole of it is rolled back at its end.
    bool batchFailed = false;
    std::string batchFailure;  // the write that failed it, and why
    // Failed writes since the last one that worked; only the first of a run is logged in full,
    // because some values are written every frame.
    long failedWrites = 0;
    // Whether the last change reached the file (false for a store kept in memory only).
    bool lastWriteDurable = true;

    ~Impl() { closeDb(); }

    void closeDb(bool keepLog = false) {
        for (sqlite3_stmt** st : {&upsert, &remove, &removeAll}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        closeQuietly(db, keepLog);
        if (failedWrites > 0) {
            log::error("prefs: ", failedWrites, " writes to ", path.string(),
                       " failed since the last one that worked");
            failedWrites = 0;
        }
    }

    // Builds a new, empty store under a temporary name and renames it into place, so a process
    // killed while creating it never leaves a half-made prefs.db behind.
    Attempt createFresh() {
        fs::path tmp = withSuffix(path, ".new");
        std::error_code ec;
        // Our own unfinished temporary from an earlier, interrupted start.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            fs::remove(withSuffix(tmp, suffix), ec);
        }
        sqlite3* fresh = nullptr;
        int rc = sqlite3_open_v2(tmp.c_str(), &fresh,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, kCreateSchema, nullptr, nullptr, nullptr);
        std::string mode;
        if (rc == SQLITE_OK) rc = queryText(fresh, "PRAGMA journal_mode = WAL", mode);
        if (rc == SQLITE_OK && mode != "wal") {
            closeQuietly(fresh, false);
            fs::remove(tmp, ec);
            return unusable("cannot create " + path.string() + ": journal mode is " + mode);
        }
        if (rc != SQLITE_OK) {
            Attempt failed = unusable("cannot create " + path.string() + ": " + dbError(fresh, rc));
            closeQuietly(fresh, false);
            fs::remove(tmp, ec);
            return failed;
        }
        closeQuietly(fresh, false);
        fs::rename(tmp, path, ec);
        if (ec) {
            Attempt failed = unusable("cannot create " + path.string() + ": " + ec.message());
            fs::remove(tmp, ec);
            return failed;
        }
        return {};
    }

    // One try at opening path as a working, writable store with its values loaded.
    Attempt tryOpen() {
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (status.type() == fs::file_type::not_found) {
            // Log files without their database belong to a store that is gone; SQLite would
            // replay them into the new one.
            if (pathTaken(withSuffix(path, "-wal")) || pathTaken(withSuffix(path, "-shm"))) {
                if (!moveAside("its -wal or -shm file is there without it")) {
                    return unusable("cannot move its leftover log files aside");
                }
            }
            Attempt made = createFresh();
            if (made.outcome != Outcome::Ok) return made;
        } else if (ec) {
            return unusable("cannot inspect " + path.string() + ": " + ec.message());
        } else if (status.type() != fs::file_type::regular) {
            return damaged("it is not a regular file");
        } else if (fs::file_size(path, ec) == 0 && !ec) {
            return damaged("it is an empty file");
        }

        // Read before SQLite's recovery reads it; said and kept only once the database itself
        // proves sound (a damaged one is moved aside whole, its log with it).
        const std::optional<WalLoss> walLoss = scanWal(withSuffix(path, "-wal"));
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot open it");
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        std::string check;
        rc = queryText(db, "PRAGMA quick_check", check);
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot read it");
        if (check != "ok") return damaged("integrity check failed: " + oneLine(check));

        std::string appId, version, columns;
        rc = queryText(db, "PRAGMA application_id", appId);
        if (rc == SQLITE_OK) rc = queryText(db, "PRAGMA user_version", version);
        if (rc == SQLITE_OK) {
            rc = queryText(db,
                           "SELECT group_concat(name, ',') FROM "
                           "(SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                           columns);
        }
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot read its schema");
        if (appId != std::to_string(kApplicationId)) {
            return damaged("it is not a preference store (application id " + appId + ")");
        }
        if (version != std::to_string(kSchemaVersion) || columns != "key,type,value") {
            return damaged("unknown schema version " + version + " with columns (" + columns + ")");
        }

        if (sqlite3_db_readonly(db, "main") == 1) return unusable("the file is read-only");
        std::string mode;
        rc = queryText(db, "PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot use its write-ahead log");
        if (mode != "wal") return unusable("cannot use a write-ahead log (mode " + mode + ")");
        rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot set its sync mode");

        rc = sqlite3_prepare_v3(db,
                                "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                "value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1,
                                    SQLITE_PREPARE_PERSISTENT, &remove, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT,
                                    &removeAll, nullptr);
        }
        if (rc != SQLITE_OK) return fromError(db, rc, "cannot prepare its statements");

        int skipped = 0;
        rc = loadRows(db, values, skipped);
        if (rc != SQLITE_OK) {
            values.clear();
            return fromError(db, rc, "cannot load its values");
        }
        if (skipped > 0) {
            log::warn("prefs: ignored ", skipped, " unreadable values in ", path.string());
        }
        if (walLoss) {
            if (!keepDamagedLog(*walLoss)) {
                values.clear();
                return unusable("its damaged write-ahead log cannot be kept aside");
            }
            // The readable part into the database and the log emptied, so the next start does
            // not find the same damage again.
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                           nullptr);
            if (rc != SQLITE_OK) {
                log::warn("prefs: cannot empty the damaged write-ahead log of ", path.string(),
                          ": ", dbError(db, rc));
            }
        }
        return {};
    }

    // prefs.db.damaged-<time>[.n], free together with its -wal and -shm names.
    fs::path asideName() const {
        std::string base = path.string() + ".damaged-" + utcStamp();
        fs::path aside = base;
        for (int n = 2; pathTaken(aside) || pathTaken(withSuffix(aside, "-wal")) ||
                        pathTaken(withSuffix(aside, "-shm"));
             ++n) {
            aside = base + "." + std::to_string(n);
        }
        return aside;
    }

    // A write-ahead log that recovery would read only in part is copied aside as
    // prefs.db.damaged-<time>-wal and the loss is said; what it holds before the damage is still
    // loaded. False when the copy cannot be made: the log is then left as it is, unused.
    bool keepDamagedLog(const WalLoss& loss) {
        const fs::path wal = withSuffix(path, "-wal");
        const fs::path kept = withSuffix(asideName(), "-wal");
        std::error_code ec;
        fs::copy_file(wal, kept, ec);
        if (ec) {
            log::error("prefs: ", wal.string(), " is damaged and cannot be copied aside (",
                       ec.message(), "); it is left untouched");
            closeDb(true);
            return false;
        }
        std::string lost;
        if (loss.badHeader) {
            lost = "its header is unreadable: none of its " +
                   std::to_string(fs::file_size(wal, ec)) + " bytes";
        } else {
            lost = std::to_string(loss.commits) + " writes in frames " +
                   std::to_string(loss.firstBad) + " to " + std::to_string(loss.total) + " of " +
                   std::to_string(loss.total);
        }
        log::warn("prefs: the write-ahead log ", wal.string(),
                  " is damaged: acknowledged writes in it could not be read (", lost,
                  "); kept it aside as ", kept.string(),
                  " and loading what came before the damage");
        return true;
    }

    // Renames the bad file and its log files to prefs.db.damaged-<time>[.n][-wal|-shm].
    bool moveAside(const std::string& reason) {
        closeDb(true);
        const fs::path aside = asideName();
        std::error_code ec;
        if (pathTaken(path)) fs::rename(path, aside, ec);
        if (ec) {
            log::error("prefs: ", path.string(), " is damaged (", reason,
                       ") and cannot be moved aside (", ec.message(),
                       "); it is left untouched and preferences are kept in memory only");
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path from = withSuffix(path, suffix);
            if (!pathTaken(from)) continue;
            fs::rename(from, withSuffix(aside, suffix), ec);
            if (ec) {
                log::error("prefs: cannot move ", from.string(), " aside: ", ec.message());
                return false;
            }
        }
        log::warn("prefs: ", path.string(), " is damaged (", reason, "); moved it aside to ",
                  aside.string(), " and starting from defaults");
        return true;
    }

    // After a failed open: keeps what a readable file holds, without ever writing to it.
    void loadReadOnly() {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return;
        for (const char* query : {"mode=ro", "immutable=1"}) {
            sqlite3* ro = nullptr;
            int rc = sqlite3_open_v2(uriFor(path, query).c_str(), &ro,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
            int skipped = 0;
            std::unordered_map<std::string, Value> loaded;
            if (rc == SQLITE_OK) rc = loadRows(ro, loaded, skipped);
            closeQuietly(ro, true);
            if (rc == SQLITE_OK) {
                values = std::move(loaded);
                log::warn("prefs: read ", values.size(), " values from ", path.string(),
                          " without write access (", query, ")");
                return;
            }
        }
    }

    void open(const fs::path& dataDir) {
        path = dataDir / "prefs.db";
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) {
            log::warn("prefs: cannot create the data folder ", dataDir.string(), " (", ec.message(),
                      "); preferences are kept in memory only");
            return;
        }
        for (int tries = 0; tries < 2; ++tries) {
            Attempt a = tryOpen();
            if (a.outcome == Outcome::Ok) {
                log::info("prefs: opened ", path.string(), " with ", values.size(), " values");
                committed();
                return;
            }
            if (a.outcome == Outcome::Damaged && tries == 0) {
                if (moveAside(a.reason)) continue;
                return;
            }
            closeDb();
            values.clear();
            log::warn("prefs: cannot use ", path.string(), " (", a.reason,
                      "); preferences are kept in memory only");
            loadReadOnly();
            return;
        }
    }

    // A change reached the file: committed on its own, or the end of a writeTogether.
    void reachedFile() {
        lastWriteDurable = true;
        committed();
        if (failedWrites > 0) {
            log::info("prefs: writing to ", path.string(), " works again after ", failedWrites,
                      " failed writes");
            failedWrites = 0;
        }
    }

    // A change that did not reach the file: durable() says so until a later one does. `what`
    // names it in the log, for the first failure of a run.
    void missedFile(const std::string& what, const std::string& failure, const char* kept) {
        lastWriteDurable = false;
        if (failedWrites++ == 0) {
            log::error("prefs: could not store ", what, " in ", path.string(), ": ", failure, "; ",
                       kept, " until the game ends");
        }
    }

    // Runs a bound write statement; a failure is logged and the caller still updates memory.
    void run(sqlite3_stmt* st, const std::string& key) {
        int rc = batchFailed ? SQLITE_ABORT : sqlite3_step(st);
        std::string failure = rc == SQLITE_DONE ? "" : dbError(db, rc);
        sqlite3_reset(st);
        // The bindings point at the caller's strings.
        sqlite3_clear_bindings(st);
        if (batchDepth > 0) {
            // Reaches the file, or not, with the rest of the transaction at its end.
            if (rc != SQLITE_DONE && !batchFailed) {
                batchFailed = true;
                batchFailure = "\"" + key + "\": " + failure;
            }
            return;
        }
        if (rc == SQLITE_DONE) {
            reachedFile();
        } else {
            missedFile("\"" + key + "\"", failure, "the value is kept in memory");
        }
    }

    // False when there is no file to write to (memory-only store).
    bool writable(const std::string& key) {
        if (db) return true;
        lastWriteDurable = false;
        if (path.empty() && !warnedUnopened) {
            warnedUnopened = true;
            log::warn("prefs: \"", key,
                      "\" changed before the store was opened; kept in memory only");
        }
        return false;
    }

    void write(const std::string& key, Kind kind, const Value& value) {
        if (!writable(key)) return;
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, static_cast<int>(kind));
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int64(upsert, 3, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        run(upsert, key);
    }

    template <typename T>
    const T* find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

PrefStore& PrefStore::instance() {
    static PrefStore store;
    return store;
}

void PrefStore::resetForTests() {
    PrefStore& store = instance();
    store.close();
    store.impl_ = std::make_unique<Impl>();
}

PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) {
    // The log must exist before the shared store so that it outlives the store at exit.
    log::level();
}
PrefStore::~PrefStore() = default;

bool PrefStore::open(const fs::path& dataDir) {
    close();
    impl_->open(dataDir);
    return isOpen();
}

void PrefStore::close() {
    impl_->closeDb();
    impl_->values.clear();
}

bool PrefStore::isOpen() const {
    return impl_->db != nullptr;
}

bool PrefStore::durable() const {
    return impl_->db != nullptr && impl_->lastWriteDurable;
}

fs::path PrefStore::filePath() const {
    return impl_->path;
}

int PrefStore::getInt(const std::string& key, int def) const {
    const int* v = impl_->find<int>(key);
    return v ? *v : def;
}

float PrefStore::getFloat(const std::string& key, float def) const {
    const float* v = impl_->find<float>(key);
    return v ? *v : def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    const std::string* v = impl_->find<std::string>(key);
    return v ? *v : def;
}

void PrefStore::setInt(const std::string& key, int value) {
    impl_->write(key, Kind::Int, value);
    impl_->values[key] = value;
}

void PrefStore::setFloat(const std::string& key, float value) {
    impl_->write(key, Kind::Float, value);
    impl_->values[key] = value;
}

void PrefStore::setString(const std::string& key, const std::string& value) {
    // Written from the caller's string, copied into memory once.
    Value stored = value;
    impl_->write(key, Kind::String, stored);
    impl_->values[key] = std::move(stored);
}

void PrefStore::writeTogether(const std::function<void()>& writes) {
    Impl& d = *impl_;
    if (d.batchDepth > 0 || !d.db) {
        ++d.batchDepth;
        try {
            writes();
        } catch (...) {
            --d.batchDepth;
            throw;
        }
        --d.batchDepth;
        return;
    }
    if (int rc = sqlite3_exec(d.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        log::error("prefs: cannot start a transaction in ", d.path.string(), ": ",
                   dbError(d.db, rc), "; writing the values one by one");
        writes();
        return;
    }
    d.batchDepth = 1;
    d.batchFailed = false;
    // A failed COMMIT may leave the transaction open (or SQLite may have ended it already); either
    // way none of it is in the file.
    auto rollBack = [&d] {
        if (!sqlite3_get_autocommit(d.db))
            sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    try {
        writes();
    } catch (...) {
        d.batchDepth = 0;
        d.batchFailed = false;
        rollBack();
        throw;
    }
    d.batchDepth = 0;
    if (d.batchFailed) {
        d.batchFailed = false;
        rollBack();
        d.missedFile("a set of values written together (" + d.batchFailure + ")",
                     "none of them was written", "their values are kept in memory");
        return;
    }
    if (int rc = sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        std::string failure = dbError(d.db, rc);
        rollBack();
        d.missedFile("a set of values written together", failure,
                     "their values are kept in memory");
        return;
    }
    d.reachedFile();
}

void PrefStore::setCommitListener(std::function<void()> listener) {
    commitListener() = std::move(listener);
}

bool PrefStore::hasKey(const std::string& key) const {
    return impl_->values.count(key) > 0;
}

std::optional<PrefStore::Type> PrefStore::typeOf(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    if (std::holds_alternative<int>(it->second)) return Type::Int;
    if (std::holds_alternative<float>(it->second)) return Type::Float;
    return Type::String;
}

void PrefStore::deleteKey(const std::string& key) {
    if (impl_->writable(key)) {
        sqlite3_bind_text64(impl_->remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        impl_->run(impl_->remove, key);
    }
    impl_->values.erase(key);
}

void PrefStore::deleteAll() {
    if (impl_->writable("(all keys)")) impl_->run(impl_->removeAll, "(all keys)");
    impl_->values.clear();
}

}  // namespace engine
