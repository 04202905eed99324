// The vote and agree request: the request lines that carry the user's LUID,
// their percent-encoded body posted to the service's vote CGI, and what the
// user is told of the reply or of a failed connection.
#pragma once

#include <string>
#include <vector>

#include "platform/StringList.h"
#include "service/HttpDownload.h"

namespace sorvandel {

// What SendVote gives back when no LUID is set: the caller shows it.
extern const char kNoLuidText[];
extern const char kVotePath[];  // "/nuvelo2.cgi"

// The blank, control bytes, "#%*+<>[]" and every byte from 0x81 up become
// "%" and two upper-case hexadecimal digits; every other byte is copied.
std::string PercentEncode(const std::string& text);

// "Command: voteMessage", "VoteType: ", "LUID: ", "MID: ", in this order.
TStringList VoteRequestLines(const std::string& mid, const std::string& vote_type, const std::string& luid);

// The lines, each followed by CR LF, percent-encoded.
std::string VoteRequestBody(const TStringList& lines);

// Starts one worker that posts the lines to the vote CGI of `host`. A worker
// that cannot be made for want of memory is dropped without a report; any
// other error passes on. No workers (a core without a shell): nothing is
// sent.
void PostVoteRequest(IHttpWorkers* workers, const std::string& host, const TStringList& lines,
                     THttpDownloadEvent on_complete, THttpDownloadEvent on_error);

// One step of a report to the user, carried out in order: each box is
// closed before the next step runs.
struct TNotice {
  enum TKind { Beep, Message } Kind;
  std::string Text;  // the plain notice's text; empty for a beep
  bool operator==(const TNotice& other) const { return Kind == other.Kind && Text == other.Text; }
};
using TNotices = std::vector<TNotice>;

// The report of the service's reply: an error reply ("Result: Err") beeps
// and shows the service's error text or a general one; a tip ("ExtraTip")
// is shown after it, with any reply.
TNotices VoteReplyNotices(const std::string& reply);

// The report of a failed request: two beeps, the failure box, then the
// failure with the HTTP error's text on a second line.
TNotices VoteFailureNotices(const std::string& error_message);

}  // namespace sorvandel
