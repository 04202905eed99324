#include "service/VoteRequest.h"

#include <exception>
#include <new>

#include "model/HeadValue.h"
#include "platform/Url.h"

namespace sorvandel {

const char kNoLuidText[] = "LUID設定しない人嫌いです";
const char kVotePath[] = "/nuvelo2.cgi";

namespace {

const char kConnectionFailed[] = "Nuveloサーバとの接続に失敗しました";

bool NeedsEscape(unsigned char b) {
  switch (b) {
    case '#':
    case '%':
    case '*':
    case '+':
    case '<':
    case '>':
    case '[':
    case ']':
      return true;
    default:
      return b <= 0x20 || b >= 0x81;
  }
}

TNotice Beep() { return {TNotice::Beep, ""}; }
TNotice Show(std::string text) { return {TNotice::Message, std::move(text)}; }

}  // namespace

std::string PercentEncode(const std::string& text) { return PercentEscape(text, NeedsEscape); }

TStringList VoteRequestLines(const std::string& mid, const std::string& vote_type, const std::string& luid) {
  return TStringList{"Command: voteMessage", "VoteType: " + vote_type, "LUID: " + luid, "MID: " + mid};
}

std::string VoteRequestBody(const TStringList& lines) { return PercentEncode(lines.Text()); }

void PostVoteRequest(IHttpWorkers* workers, const std::string& host, const TStringList& lines,
                     THttpDownloadEvent on_complete, THttpDownloadEvent on_error) {
  if (workers == nullptr) return;
  try {
    workers->Start(host, kVotePath, VoteRequestBody(lines), std::move(on_complete), std::move(on_error));
  } catch (const std::bad_alloc&) {
    // Dropped without a report: there is no memory to report it with.
  }
}

TNotices VoteReplyNotices(const std::string& reply) {
  TNotices notices;
  THeadValue values;
  try {
    values.SetText(reply);
  } catch (const std::exception&) {
    return {Beep(), Show("Nuveloサーバが解析できないエラーを返しました。")};
  }
  if (values.Values("Result") == "Err") {
    const std::string message = values.Values("ExtraMessage");
    notices.push_back(Beep());
    if (!message.empty())
      notices.push_back(Show("Nuveloサーバが次のエラーを返しました:\r\n" + message));
    else
      notices.push_back(Show("Nuveloサーバが何らかのエラーを返しました。"));
  }
  const std::string tip = values.Values("ExtraTip");
  if (!tip.empty()) notices.push_back(Show(tip));
  return notices;
}

TNotices VoteFailureNotices(const std::string& error_message) {
  return {Beep(), Beep(), Show(kConnectionFailed),
          Show(std::string(kConnectionFailed) + "\r\n" + error_message)};
}

}  // namespace sorvandel
