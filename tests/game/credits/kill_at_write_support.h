#pragma once
// A process that dies at its N-th write to a database, for tests that sweep a flow over every
// moment a kill can land.
//
//   killAtWrite::install();   // once, before the store opens: every database goes through it
//   killAtWrite::arm(12);     // the 12th write, sync or truncate from now ends the process
//   ...                       // the flow; the process is gone if it reached its 12th write
//   long n = killAtWrite::count();
//
// The write itself never reaches the file: the process ends with _exit(kKilledStatus) just
// before it, as a kill -9 between two pwrite calls would. Everything written before stays in the
// page cache, as it does after a real kill.
namespace killAtWrite {

inline constexpr int kKilledStatus = 86;

// Puts a database file system over the default one and makes it the default (idempotent).
void install();
// Counts from zero again; `n` > 0 ends the process at the n-th counted call, 0 only counts.
void arm(long n);
// Writes, syncs and truncates since the last arm().
long count();

}  // namespace killAtWrite
