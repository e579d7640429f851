#pragma once
// What the online layer adds to a match, without the match knowing it: a real online match's
// remote side (the server's referee judges every shot), and the chat of online matches.
//
// The online layer installs the hooks once, as its hub wakes, and takes them back as it goes;
// with no online layer (a board built on its own) every hook is empty and a match is local.
#include <functional>
#include <string>

#include "game/common/enums.h"

namespace quorvel {

class GameManager;

// A real online match on the board. NetMatch implements it.
class RemoteMatch {
  public:
    // The seat whose turn opens the match, and ours.
    virtual int firstSeat() const = 0;
    virtual int mySeat() const = 0;
    // A seat's name and picture as the server gave them.
    virtual std::string playerName(int seat) const = 0;
    virtual int playerAvatar(int seat) const = 0;
    // The shot at rest: true once the referee's word is in and the board has taken it; false
    // while it has not come (the match is scored when it comes).
    virtual bool judge() = 0;
    // After judge(): the referee's board says the match is over.
    virtual bool overAfterJudging() const = 0;
    virtual void endNow() = 0;
    // The player leaves the match (the pause popup's Home): the seat is given up.
    virtual void leave() = 0;

  protected:
    // Never owned or destroyed through this view.
    ~RemoteMatch() = default;
};

struct MatchHooks {
    // As the board starts: the remote side of a real online match, attached to `match`; null
    // when none is under way.
    std::function<RemoteMatch*(GameManager& match)> attachRemote;
    // The chat button, box and bubbles over the board: shown in online matches only.
    std::function<void(bool on)> showChat;
    // The simulated opponent may answer (a welcome, a player keeping the turn).
    std::function<void(CHAT_TYPE why)> askChat;
};

// The one set of hooks.
MatchHooks& matchHooks();

}  // namespace quorvel
