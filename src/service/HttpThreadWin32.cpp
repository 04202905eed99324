#include "service/HttpThreadWin32.h"

#include <limits>
#include <memory>

#include "service/HttpError.h"

namespace sorvandel {

THTTPDownloadThread::THTTPDownloadThread(const std::string& host, const std::string& path,
                                         const std::string& post_data)
    : TThread(true) {
  FHost = host;
  FPath = path;
  FPostData = post_data;
}

void THTTPDownloadThread::HttpWork(TWorkMode mode, std::int64_t count) {
  if (mode == wmRead)
    FPosition =
        static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
  if (FLastPosition / FProgressStep != FPosition / FProgressStep) {
    if (FOnProgress) Synchronize([this] { DoProgress(); });
    FLastPosition = FPosition;
  }
}

void THTTPDownloadThread::Execute() {
  FPosition = 0;
  FLastPosition = 0;
  try {
    // No time-out of its own: a server that never answers keeps only this
    // thread waiting.
    THttpClient client;
    client.ProxyServer = FProxyServer;
    client.ProxyPort = FProxyPort;
    client.OnWork = [this](TWorkMode mode, std::int64_t count) { HttpWork(mode, count); };
    FResponse = FPostData.empty() ? client.Get(FHost, FPath) : client.Post(FHost, FPath, FPostData);
    if (FOnComplete) Synchronize([this] { DoComplete(); });
  } catch (const EHttpError& e) {
    FErrorMessage = e.Message();
    if (FOnError) Synchronize([this] { DoError(); });
  }
}

void THttpWorkersWin32::Start(const std::string& host, const std::string& path, const std::string& post_data,
                              THttpDownloadEvent on_complete, THttpDownloadEvent on_error) {
  auto worker = std::make_unique<THTTPDownloadThread>(host, path, post_data);
  if (on_complete) worker->SetOnComplete([on_complete](THTTPDownloadThread& sender) { on_complete(sender); });
  if (on_error) worker->SetOnError([on_error](THTTPDownloadThread& sender) { on_error(sender); });
  worker->FreeOnTerminate = true;
  worker->Resume();
  // Running, it frees itself.
  worker.release();
}

}  // namespace sorvandel
