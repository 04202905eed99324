// The HTTP client of the service requests, over WinHTTP: one GET or POST to
// the service host with the headers the service expects (Accept
// "text/html, */*", the Indy User-Agent), straight to the host unless a
// proxy is named, nothing cached, redirects not followed. Every failure,
// a reply status other than success included, raises EHttpError; so does a
// reply cut short or with a length that is no byte count, and one whose
// headers exceed kMaxHeaderBytes. Bytes past the declared length are not
// taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sorvandel {

enum TWorkMode { wmRead, wmWrite };

// Milliseconds; 0 waits without limit.
struct THttpTimeouts {
  int Connect = 0;
  int Send = 0;
  int Receive = 0;
};

class THttpClient {
 public:
  // A sane bound for the headers of a reply: the service's take a few
  // hundred bytes.
  static constexpr std::size_t kMaxHeaderBytes = 32768;

  THttpTimeouts Timeouts;
  // Milliseconds for the whole request, however slowly the reply trickles
  // in; 0 waits without limit. With a limit the transfer runs on a thread
  // of its own while the caller waits; at the limit the caller gets the
  // time-out error and the thread is left to end by itself.
  int Deadline = 0;
  // Empty: no proxy.
  std::string ProxyServer;
  int ProxyPort = 0;
  // The running count of bytes sent (wmWrite) or received (wmRead) in the
  // current transfer; called on the requesting thread.
  std::function<void(TWorkMode mode, std::int64_t count)> OnWork;

  // `host` is the service host setting (host, optionally ":" port); `path`
  // holds the query. The reply's body, bytes unchanged.
  std::string Get(const std::string& host, const std::string& path);
  // A POST of exactly `body`, with its length and no content type.
  std::string Post(const std::string& host, const std::string& path, const std::string& body);

 private:
  std::string Request(const wchar_t* verb, const std::string& host, const std::string& path,
                      const std::string& body);
};

}  // namespace sorvandel
