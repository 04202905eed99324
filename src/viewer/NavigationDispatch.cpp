// The browser's navigations, judged by the URL before each one happens:
// vote and agree links start a request, play links queue a message for
// playback, the page files load, and every other address goes to the shell.
#include "ghost/PlayLink.h"
#include "platform/Exception.h"
#include "platform/Mbcs.h"
#include "viewer/MainFormUnit.h"
#include "viewer/VoteLinks.h"

namespace sorvandel {

namespace {

const char kPlayDisabled[] = "再生機能は無効です。設定ダイアログで再生機能を有効にしてください。";

}  // namespace

void TMainForm::SendVoteLink(const std::string& url, const std::string& prefix, const std::string& vote_type,
                             const std::string& status) {
  // The control reports the link with a "/" after its host part.
  const std::string mid = ReplaceFirstChars(ReplaceFirstChars(url, prefix, ""), "/", "");
  const std::string error = SendVote(mid, vote_type);
  if (!error.empty()) {
    View->ShowMessage(error);
    return;
  }
  View->SetStatusText(status + mid);
  View->Beep();
}

void TMainForm::MozillaBrowserBeforeNavigate2(const std::string& url, bool& cancel) {
  try {
    // Each pseudo-URL is cancelled before anything else is done with it: an
    // error on the way must not let it through to a name lookup.
    if (ContainsChars(url, kVoteUrlPrefix)) {
      cancel = true;
      SendVoteLink(url, kVoteUrlPrefix, "Vote", "投票しました:");
    } else if (ContainsChars(url, kAgreeUrlPrefix)) {
      cancel = true;
      SendVoteLink(url, kAgreeUrlPrefix, "Agree", "同意しました");
    } else if (ContainsChars(url, kPlayUrlPrefix)) {
      cancel = true;
      if (!FPlayEnabled) {
        View->ShowMessage(kPlayDisabled);
      } else if (FDirectSSTP) {
        FDirectSSTP->AddMessage(ParsePlayUrl(url));
      }
    } else if (!ContainsChars(url, "long")) {
      cancel = true;
      View->OpenInShell(url, TShellOpenKind::Link);
    }
    // Anything else holds "long", as the page files do, and loads.
  } catch (const std::exception& e) {
    ShowHandlerError(e);
  }
}

}  // namespace sorvandel
