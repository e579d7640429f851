#pragma once
// The preference store: persistent ints, floats and strings by key, each read with a default.
//
//   auto& prefs = engine::PrefStore::instance();
//   int played = prefs.getInt("totalPlayed");       // 0 when absent
//   prefs.setInt("totalPlayed", played + 1);        // on disk when this returns
//
// Guarantees:
// - Reads come from memory (a hash look-up, no file access). The whole store is loaded by open().
// - A set is written to the file "prefs.db" in the data folder before it returns, in its own
//   transaction, so killing the process at any moment afterwards cannot lose it. A set costs one
//   small SQLite transaction (tens of microseconds on a desktop; see bench/storage_bench.cpp) and
//   no flush to the storage device (see pref_store.cpp for why).
// - Reading a key with another type than it was last written with returns the default.
//   Reading never writes: a missing key stays missing.
// - Every value round-trips exactly: all ints, every float bit pattern (negative zero, infinities,
//   denormals and NaN with its payload), and strings as raw bytes (any UTF-8, invalid UTF-8 and
//   embedded NUL characters included). Keys are byte strings too.
// - A damaged or foreign prefs.db (not a database, failed integrity check, another schema, a
//   directory in its place) is renamed to "prefs.db.damaged-<UTC time>" together with its -wal and
//   -shm files, never deleted; the store then starts from defaults and logs a warning naming both
//   paths. A write-ahead log (prefs.db-wal) damaged past the torn last write a kill leaves, so that
//   writes acknowledged in it cannot be read, is copied to "prefs.db.damaged-<UTC time>-wal" with a
//   warning saying so; what it holds before the damage is loaded. When nothing can be written
//   (read-only or missing data folder, disk errors), the store keeps working in memory and logs
//   why; values already in a readable file are still loaded.
// - A failing set (disk full, I/O error) logs an error, still updates memory and never throws.
//
// Threading: use from the main thread only (the game's rule for this store); there is no locking.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class PrefStore {
  public:
    // The store the game uses. Created empty and in memory on first use; the app opens it on the
    // data folder at start.
    static PrefStore& instance();
    // Closes the shared store and empties it, so each test starts from a clean, unopened store.
    static void resetForTests();

    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens (or creates) dataDir/prefs.db and loads every value into memory. Closes a store that is
    // already open first. Returns true when the values are backed by the file; false when the store
    // fell back to memory only (the reason is in the log). Never throws.
    bool open(const std::filesystem::path& dataDir);
    // Releases the file and empties memory. Everything set is already on disk.
    void close();
    // True while values are written through to a file.
    bool isOpen() const;
    // True when the store is backed by a file and the last change reached it: false for a store
    // kept in memory only (nothing set will be there at the next start) and after a failed write
    // until one works again.
    bool durable() const;
    // dataDir/prefs.db of the last open(), empty before.
    std::filesystem::path filePath() const;

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Runs `writes` (any sets and deletes) as one transaction: whenever the process is killed, the
    // file holds all of them or none. Memory changes at each set as usual. A call inside another
    // joins the outer transaction. If the transaction cannot start, the sets are written one by one
    // (logged). When one of its writes or its commit fails (a full disk), none of them is in the
    // file, the failure is logged and durable() is false, as after a failed single set.
    void writeTogether(const std::function<void()>& writes);

    // True when the key holds a value of any type.
    bool hasKey(const std::string& key) const;
    enum class Type { Int, Float, String };
    // The type the key was last written with; none when absent.
    std::optional<Type> typeOf(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Called after every change that reached the file has been committed (a single set, delete,
    // or the end of the outermost writeTogether) and after open() made or repaired the file. The
    // browser build copies the data folder to its persistent storage from here.
    static void setCommitListener(std::function<void()> listener);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
