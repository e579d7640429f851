#pragma once
// A search that plays a computer striker's turn in place of its own: the online opponent's probe
// search. The online layer hands one to the striker it plays for (OnlineSearch does so as it
// wakes), so the striker needs to know nothing of online play.
namespace quorvel {

class StandInSearch {
  public:
    // The computer's turn starts and its pucks are listed: true when this search takes the turn
    // (the striker's own search then does not run), false to leave it to the striker.
    virtual bool takeTurn() = 0;

  protected:
    ~StandInSearch() = default;
};

}  // namespace quorvel
