// VoteReplyNotices on any reply of the service, and VoteFailureNotices on
// any error text. An error reply ("Result: Err") beeps and then shows one
// box, with the service's error text when it gave one; a tip is the last
// box; a beep has no text and a box always has one. A failure is two beeps
// and two boxes, the second ending in the error text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/HeadValue.h"
#include "service/VoteRequest.h"

using namespace sorvandel;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const THeadValue reply(input);
  const bool error = reply.Values("Result") == "Err";
  const std::string message = reply.Values("ExtraMessage");
  const std::string tip = reply.Values("ExtraTip");

  const TNotices notices = VoteReplyNotices(input);
  for (const TNotice& n : notices)
    fuzz::Check(n.Kind == TNotice::Beep ? n.Text.empty() : !n.Text.empty(),
                "a beep with text or an empty box");
  std::size_t at = 0;
  if (error) {
    fuzz::Check(
        notices.size() >= 2 && notices[0].Kind == TNotice::Beep && notices[1].Kind == TNotice::Message,
        "an error reply without its beep and box");
    fuzz::Check(message.empty() || EndsWith(notices[1].Text, "\r\n" + message), "the error text is not shown",
                notices[1].Text);
    at = 2;
  }
  if (!tip.empty()) {
    fuzz::Check(notices.size() == at + 1 && notices[at] == (TNotice{TNotice::Message, tip}),
                "the tip is not the last box", tip);
    ++at;
  }
  fuzz::Check(notices.size() == at, "more notices than the reply asks for");

  const TNotices failure = VoteFailureNotices(input);
  fuzz::Check(failure.size() == 4 && failure[0].Kind == TNotice::Beep && failure[1].Kind == TNotice::Beep &&
                  failure[2].Kind == TNotice::Message && failure[3].Kind == TNotice::Message,
              "a failure is not two beeps and two boxes");
  fuzz::Check(failure[3].Text == failure[2].Text + "\r\n" + input, "the failure's second box");
  return 0;
}
