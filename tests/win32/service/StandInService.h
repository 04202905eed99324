// The stand-in Nuvelo service for the Windows tests: the Python server of
// tests/peers/service, started by the test on a loopback address of its own
// and stopped when the object goes. It records every request it receives.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace sorvandel::test {

struct RecordedRequest {
  std::string raw;           // the request as it arrived
  std::string request_line;  // "GET /fetchlog.cgi?recent=60 HTTP/1.1"
  std::string method, path, query;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;
  std::string decoded;  // a vote request's body, percent-decoded
  // The first header of that name, in any case; empty when there is none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct StandInOptions {
  std::string answer = "normal";  // see stand_in_service.py
  int port = 0;                   // 0: a free port
  bool closed = false;            // bound but not listening: connections are refused
};

class StandInService {
 public:
  // `name` keeps the work directories of tests apart.
  explicit StandInService(const std::string& name, const StandInOptions& options = {});
  ~StandInService();
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;

  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  // The service host setting that reaches it: the address alone on port 80.
  std::string Host() const;

  // How the following requests are answered.
  void SetAnswer(const std::string& answer);
  std::vector<RecordedRequest> Requests() const;
  bool WaitForRequests(std::size_t count, DWORD timeout_ms = 20000) const;
  // Ends the server now: its open connections close.
  void Stop();

 private:
  std::string unix_dir_, dir_;
  std::string address_;
  int port_ = 0;
};

}  // namespace sorvandel::test
