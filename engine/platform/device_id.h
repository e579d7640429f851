#pragma once
// The device's unique identifier: a random UUID (version 4 form, lower-case hex) made on the first
// run and kept in a file (device_id in the data folder).
//
// FileDeviceId reads the file when it is built. A missing file gets a new id, written atomically.
// A damaged one (empty, not a UUID) is moved aside to device_id.damaged-N, never deleted, and a
// new id replaces it, with a warning. When the folder cannot be written the id still works for
// this run (and the next run makes another), with a warning.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// 8-4-4-4-12 hex digits, version 4, RFC 4122 variant, from the system's entropy source.
std::string generateUuidV4();
bool isUuidText(std::string_view text);

class DeviceIdService {
  public:
    virtual ~DeviceIdService() = default;
    virtual const std::string& deviceId() const = 0;
};

class FileDeviceId : public DeviceIdService {
  public:
    explicit FileDeviceId(std::filesystem::path file);
    const std::string& deviceId() const override { return id_; }

  private:
    std::string id_;
};

class FixedDeviceId : public DeviceIdService {
  public:
    explicit FixedDeviceId(std::string id = "00000000-0000-4000-8000-000000000000")
        : id_(std::move(id)) {}
    const std::string& deviceId() const override { return id_; }

  private:
    std::string id_;
};

}  // namespace engine
