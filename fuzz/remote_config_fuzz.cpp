// libFuzzer target of the remote configuration reader: any bytes as remote_config.json must parse
// without a crash (a refusal with a reason, or an object's values as text), and every typed read
// of every value must give a number, a finite one for getDouble, whatever the value holds.
//   scripts/fuzz.sh builds and runs it (seeds: remote_config_fuzz.seeds.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/remote_config_service.h"

using engine::FileRemoteConfig;
using engine::RemoteConfigService;
using engine::ScriptedRemoteConfig;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "remote_config_fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = FileRemoteConfig::parseValues(text, &error);
    engine::log::clearRecent();
    if (!values) {
        if (error.empty()) fail("a refused file without a reason");
        return 0;
    }
    ScriptedRemoteConfig rc;
    // The game's own defaults beside whatever arrived.
    rc.setDefaults({{"s3", "1"}, {"e3", "1"}, {"l3", "1"}, {"cf3", "7"}, {"ocf3", "7"}});
    rc.setFetchResult(*values);
    rc.fetchAndActivate({});
    rc.completeFetch();
    for (const auto& [key, value] : *values) {
        if (rc.getString(key) != value) fail("a fetched value is not the one in use");
        (void)rc.getInt(key);
        (void)rc.getBool(key);
        if (!std::isfinite(rc.getDouble(key))) fail("a typed read that is not finite");
    }
    for (const char* key : {"s3", "e3", "l3", "cf3", "ocf3"}) {
        (void)rc.getInt(key);
        if (!std::isfinite(rc.getDouble(key))) fail("a typed read that is not finite");
    }
    engine::log::clearRecent();
    return 0;
}
