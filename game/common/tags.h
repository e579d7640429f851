#pragma once
// The object tags the game sets on its pieces and looks for in contacts, triggers and casts.
// Every use goes through these names; the texts are what the scene stores on each object.
namespace quorvel::tags {
inline constexpr const char* kCoin = "Coin";                    // every puck, the queen too
inline constexpr const char* kPocketTrigger = "PocketTrigger";  // the four pocket volumes
inline constexpr const char* kBoundary = "Boundary";            // the rim
inline constexpr const char* kStriker = "Striker";              // both strikers' bodies
inline constexpr const char* kAiList1 = "AI_List1";             // player 1's online probes
inline constexpr const char* kAiList2 = "AI_List2";             // player 2's online probes
}  // namespace quorvel::tags
