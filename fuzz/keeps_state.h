#pragma once
// For a harness that keeps what earlier inputs made (a store left open, a game session): an input
// that allocates more than it frees is the normal case there and no sign of a leak, so
// libFuzzer's check after such an input (a second run and a scan of the whole heap, each time) is
// left out unless the command line asks for it. The check at the end of the process still runs.
//
//   extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
//       return fuzz_support::noLeakCheckPerInput(argc, argv);
//   }
#include <string_view>
#include <vector>

namespace fuzz_support {

inline int noLeakCheckPerInput(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-detect_leaks=")) return 0;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakCheck);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

}  // namespace fuzz_support
