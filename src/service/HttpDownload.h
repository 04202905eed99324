// One HTTP request made on a worker thread, as the core sees it: the request
// that goes in, the reply or the error text that comes out, and the starter
// of such workers that the Windows shell provides.
#pragma once

#include <functional>
#include <string>

namespace sorvandel {

// The fields of one worker that its handlers read.
struct THttpDownload {
  std::string FHost;          // the service host setting: host, optionally ":" port
  std::string FPath;          // for example "/nuvelo2.cgi"
  std::string FPostData;      // empty: a GET; else a POST of exactly these bytes
  std::string FResponse;      // body of the reply, bytes unchanged
  std::string FErrorMessage;  // text of the HTTP error that ended the request
};

// A handler of a worker's outcome. It runs on the main thread while the
// worker waits; `sender` is valid only during the call.
using THttpDownloadEvent = std::function<void(const THttpDownload& sender)>;

class IHttpWorkers {
 public:
  virtual ~IHttpWorkers() = default;
  // Makes one worker for the request, binds `on_complete` (a reply with a
  // success status) and `on_error` (any HTTP failure), lets it free itself
  // after its handler has returned, and starts it; returns at once. When a
  // step raises, the worker, if made, is freed before the error passes on.
  virtual void Start(const std::string& host, const std::string& path, const std::string& post_data,
                     THttpDownloadEvent on_complete, THttpDownloadEvent on_error) = 0;
};

}  // namespace sorvandel
