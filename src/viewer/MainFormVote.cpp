// The main window's vote and agree members: forwarders to the service client,
// whose reports reach the user through the view.
#include "service/VoteRequest.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

void ShowNotices(IMainView* view, const TNotices& notices) {
  if (view == nullptr) return;
  for (const TNotice& notice : notices)
    notice.Kind == TNotice::Beep ? view->Beep() : view->ShowMessage(notice.Text);
}

}  // namespace

std::string TMainForm::SendVote(const std::string& MID, const std::string& VoteType) {
  if (FLUID.empty()) return kNoLuidText;
  PostToService(VoteRequestLines(MID, VoteType, FLUID));
  return std::string();
}

void TMainForm::PostToService(const TStringList& lines) {
  // A worker may hand its outcome over after the window has gone (the
  // main thread still serves messages while the program ends): then the
  // outcome is dropped.
  std::weak_ptr<int> alive = alive_;
  PostVoteRequest(
      HttpWorkers, FServiceHost, lines,
      [this, alive](const THttpDownload& sender) {
        if (alive.lock()) VoteRequestDone(sender);
      },
      [this, alive](const THttpDownload& sender) {
        if (alive.lock()) VoteRequestFailed(sender);
      });
}

void TMainForm::VoteRequestDone(const THttpDownload& Sender) {
  ShowNotices(View, VoteReplyNotices(Sender.FResponse));
}

void TMainForm::VoteRequestFailed(const THttpDownload& Sender) {
  ShowNotices(View, VoteFailureNotices(Sender.FErrorMessage));
}

}  // namespace sorvandel
