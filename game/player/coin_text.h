#pragma once
// How a number of coins reads on screen: a whole number with its thousands grouped by commas
// ("2,000", "1,234,567"), at any size the stored balance can hold. Every coin count the player
// sees goes through here: the top bar, the reward cards, the rooms and their fees, the prize
// counters, the result screen and the shop's prices.
#include <string>
#include <string_view>

namespace quorvel {

// The balance is a float and may hold any float: the text is its whole part, exactly, down to the
// last digit of the largest float (39 digits). A part of a coin (a hand-edited store) is dropped,
// so the text never promises a coin that is not there. Not a number reads "0"; an infinity reads
// as the largest float of its sign.
std::string coinText(double coins);
// The same grouping for a count's text that is already decimal digits (a rolling counter's
// frames), with an optional leading minus; anything else comes back as it is.
std::string coinText(std::string_view digits);

}  // namespace quorvel
