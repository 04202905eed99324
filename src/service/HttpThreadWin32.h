// The HTTP worker: one request on a thread of its own, its outcome handed to
// the main thread through events that run there by the synchronised call,
// and the starter of such workers that the main window's vote requests use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ThreadWin32.h"
#include "service/HttpClientWin32.h"
#include "service/HttpDownload.h"

namespace sorvandel {

class THTTPDownloadThread : public TThread, public THttpDownload {
 public:
  using TDownloadEvent = std::function<void(THTTPDownloadThread& sender)>;
  using TProgressEvent = std::function<void(THTTPDownloadThread& sender, std::int32_t position)>;

  // Made suspended: the caller sets the events and FreeOnTerminate, then
  // calls Resume. An empty `post_data` makes a GET, anything else a POST.
  THTTPDownloadThread(const std::string& host, const std::string& path, const std::string& post_data);

  void SetOnComplete(TDownloadEvent event) { FOnComplete = std::move(event); }
  void SetOnError(TDownloadEvent event) { FOnError = std::move(event); }
  void SetOnProgress(TProgressEvent event) { FOnProgress = std::move(event); }

  // Nothing sets them: requests go straight to the host.
  std::string FProxyServer;
  std::int32_t FProxyPort = 0;

  std::int32_t FPosition = 0;      // bytes received so far
  std::int32_t FLastPosition = 0;  // the position at the last progress step
  std::int32_t FProgressStep = 1024;

  // The HTTP client's work event, on the worker thread: reports progress
  // when the received count has moved into another block of FProgressStep
  // bytes.
  void HttpWork(TWorkMode mode, std::int64_t count);

 protected:
  void Execute() override;

 private:
  void DoComplete() { FOnComplete(*this); }
  void DoError() { FOnError(*this); }
  void DoProgress() { FOnProgress(*this, FPosition); }

  TDownloadEvent FOnComplete;
  TDownloadEvent FOnError;
  TProgressEvent FOnProgress;
};

// Starts THTTPDownloadThread workers that free themselves.
class THttpWorkersWin32 : public IHttpWorkers {
 public:
  void Start(const std::string& host, const std::string& path, const std::string& post_data,
             THttpDownloadEvent on_complete, THttpDownloadEvent on_error) override;
};

}  // namespace sorvandel
