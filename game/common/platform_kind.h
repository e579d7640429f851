#pragma once
namespace quorvel {
// "Is this a phone?": true on Android, or when the desktop build simulates one.
bool isPhonePlatform();
}  // namespace quorvel
