#pragma once
// The players' pictures, by index: the player's own, a local opponent's and the made-up online
// opponents' all come from these.
#include <string>

namespace quorvel {

inline constexpr int kAvatarCount = 10;

// "art/ui/avatar_<index + 1>.svg"; empty for an index with no picture.
inline std::string avatarPicture(int index) {
    if (index < 0 || index >= kAvatarCount) return {};
    return "art/ui/avatar_" + std::to_string(index + 1) + ".svg";
}

}  // namespace quorvel
