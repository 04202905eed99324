// The pseudo-URLs of a page's vote and agree links: the prefix followed by
// the message's MID. The pages write them, and the navigation dispatch knows
// the links by them and cancels them before any name lookup.
#pragma once

namespace sorvandel {

inline constexpr char kVoteUrlPrefix[] = "http://vote.";
inline constexpr char kAgreeUrlPrefix[] = "http://agree.";

}  // namespace sorvandel
