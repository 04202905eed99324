#include "ghost/DirectSstpSendWin32.h"

#include <exception>

#include "ghost/SstpRequest.h"
#include "model/MessageItem.h"
#include "platform/Exception.h"

namespace sorvandel {

void TDirectSSTP::TReplyWindow::Create() {
  CreateHandle(L"SorvandelSstpReply", 0, 0, L"", 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

LRESULT TDirectSSTP::TReplyWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) return owner_.WndProc(message, wparam, lparam);
  return DefaultHandler(message, wparam, lparam);
}

TDirectSSTP::TDirectSSTP(bool create_suspended, const TStringList& fmo_names)
    : TThread(create_suspended), fmo_names_(fmo_names), reply_window_(*this) {
  reply_window_.Create();
  reply_handle_ = reply_window_.Handle();
  if (reply_handle_ == nullptr)
    throw Exception("SSTP reply window: error " + std::to_string(static_cast<unsigned long>(GetLastError())));
  detector_ = std::make_unique<TSakuraSeeker>(nullptr);
  SyncFmoTargets();
  AfterConstruction();
}

TDirectSSTP::~TDirectSSTP() {
  Terminate();
  WaitFor();
}

void TDirectSSTP::AddMessage(TMessageItem* item) {
  pending_ = item;
  Synchronize([this] { SyncAddMessage(); });
}

void TDirectSSTP::SyncAddMessage() {
  queue_.push_back(pending_);
  queued_ = queue_.size();
}

void TDirectSSTP::SyncFmoTargets() { detector_->SetFileMappingTarget(fmo_names_); }

LRESULT TDirectSSTP::WndProc(UINT, WPARAM, LPARAM lparam) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  if (data == nullptr) return 0;
  last_reply_text_ = SstpReplyText(data->lpData, data->cbData);
  if (IsAcceptedSstpReply(last_reply_text_) && !queue_.empty()) {
    queue_.pop_front();
    queued_ = queue_.size();
  }
  return 0;
}

void TDirectSSTP::Execute() {
  while (!Terminated()) {
    Sleep(kPassIntervalMs);
    if (queued_ == 0) continue;
    // An error ends this pass only; the record waits for the next one.
    try {
      Pass();
      last_error_.clear();
    } catch (const std::exception& e) {
      RecordPassError(e.what());
    } catch (...) {
      RecordPassError("unknown error");
    }
  }
}

void TDirectSSTP::Pass() {
  TMessageItem* record = nullptr;
  std::string sender_name;
  Synchronize([&] {
    SyncFmoTargets();
    if (!queue_.empty()) record = queue_.front();
    sender_name = SenderName;
  });
  if (record == nullptr) return;

  detector_->Detect();
  const TSakuraProcess* target = ChoosePlaybackTarget(detector_->ProcessList(), record->IfGhost);
  const std::int32_t hwnd = target != nullptr ? target->HWnd() : 0;
  // A named ghost without a window gets nothing, and nobody in its place.
  if (hwnd == 0) return;

  // Window handles carry 32 significant bits on either build.
  const auto reply = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(reply_handle_));
  std::string request = BuildSstpSendRequest(*record, sender_name, target->IfGhostName(), reply);
  COPYDATASTRUCT data{};
  data.dwData = kSstpCopyDataId;
  data.cbData = static_cast<DWORD>(request.size());
  data.lpData = request.data();
  DWORD_PTR result = 0;
  // Whether it arrived shows only in the reply; a failed send is sent again.
  SendMessageTimeoutA(reinterpret_cast<HWND>(static_cast<std::intptr_t>(hwnd)), WM_COPYDATA,
                      reinterpret_cast<WPARAM>(reply_handle_), reinterpret_cast<LPARAM>(&data),
                      SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
}

void TDirectSSTP::RecordPassError(const std::string& message) {
  // Seen in a debug viewer, once for each run of the same error: a mutex
  // time-out or a bad text comes back on every pass.
  if (message == last_error_) return;
  last_error_ = message;
  OutputDebugStringA(("Sorvandel playback: " + message + "\n").c_str());
}

}  // namespace sorvandel
