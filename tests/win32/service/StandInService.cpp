/*
 * Runs a Python server as a Unix process and talks to it only through files in a work directory
 * for each test and process. The constructor clears the directory, writes "alive" and "answer",
 * launches the server, and then waits for it to write "ready" with its address and port. SetAnswer
 * rewrites "answer" for later replies. Requests reads the request-N.raw and request-N.decoded
 * files the server leaves. Stop deletes "alive", which the destructor also does.
 */
#include "win32/service/StandInService.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/FileIo.h"

namespace sorvandel::test {

namespace {

// A Unix path as Wine's drive Z: reaches it.
std::string WinPath(const std::string& unix_path) {
  // For example, "/tmp/w" becomes "Z:\tmp\w".
  std::string path = "Z:" + unix_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool ReadIfThere(const std::string& file, std::string& contents) {
  if (!FileExists(file)) return false;
  contents = ReadFileBytes(file);
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The head is everything before the first blank line; with none, all of raw is the head and body
// is empty. The target is split at its first '?', so "/fetchlog.cgi?recent=60" gives the path
// "/fetchlog.cgi" and the query "recent=60".
RecordedRequest Parse(const std::string& raw) {
  RecordedRequest r;
  r.raw = raw;
  const std::size_t head_end = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, head_end);
  r.body = head_end == std::string::npos ? "" : raw.substr(head_end + 4);
  std::size_t at = head.find("\r\n");
  r.request_line = head.substr(0, at);
  std::istringstream line(r.request_line);
  std::string target;
  line >> r.method >> target;
  const std::size_t q = target.find('?');
  r.path = target.substr(0, q);
  r.query = q == std::string::npos ? "" : target.substr(q + 1);
  // Each header is the text between two CR LFs; the last one runs to the end of the head. Only
  // leading spaces are stripped from a value.
  while (at != std::string::npos) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string header =
        head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const std::size_t colon = header.find(':');
    std::string value = header.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    r.headers.emplace_back(header.substr(0, colon), value);
    at = next;
  }
  return r;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (Lower(h.first) == Lower(name)) return h.second;
  return std::string();
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& h : headers)
    if (Lower(h.first) == Lower(name)) return true;
  return false;
}

StandInService::StandInService(const std::string& name, const StandInOptions& options) {
  // The process id keeps parallel runs of the same test name apart.
  unix_dir_ = std::string(SORVANDEL_SERVICE_WORK) + "/" + name + "-" + std::to_string(GetCurrentProcessId());
  dir_ = WinPath(unix_dir_) + "\\";
  // Removing the directory first means request files left by an earlier run are never read back as
  // this run's requests.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  // "alive" and "answer" exist before launch, so the server's first request already finds them.
  WriteFileBytes(dir_ + "alive", "");
  SetAnswer(options.answer);

  // The server gets the Unix form of the directory because it runs outside Wine's paths. Port 0 is
  // passed through unchanged.
  std::string command = "Z:\\usr\\bin\\python3 " + std::string(SORVANDEL_SERVICE_PEER) + " --dir " +
                        unix_dir_ + " --port " + std::to_string(options.port) +
                        (options.closed ? " --closed" : "");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw std::runtime_error("cannot start the stand-in service: " + command);
  // Wine hands back no usable handle for a Unix process: the server is
  // reached through its files only.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  std::string ready;
  // Generous: a Python start takes seconds on a busy machine.
  for (int waited = 0; !ReadIfThere(dir_ + "ready", ready); waited += 50) {
    if (waited > 60000) throw std::runtime_error("the stand-in service did not start");
    Sleep(50);
  }
  std::istringstream in(ready);
  in >> address_ >> port_;
}

StandInService::~StandInService() { Stop(); }

void StandInService::Stop() { DeleteFileA((dir_ + "alive").c_str()); }

std::string StandInService::Host() const {
  // For example, port 8080 gives address + ":8080", while port 80 gives the bare address.
  return port_ == 80 ? address_ : address_ + ":" + std::to_string(port_);
}

void StandInService::SetAnswer(const std::string& answer) { WriteFileBytes(dir_ + "answer", answer); }

std::vector<RecordedRequest> StandInService::Requests() const {
  std::vector<RecordedRequest> requests;
  std::string raw;
  // Numbering starts at 1 and stops at the first missing file. A missing .decoded file leaves
  // decoded empty.
  for (int n = 1; ReadIfThere(dir_ + "request-" + std::to_string(n) + ".raw", raw); ++n) {
    requests.push_back(Parse(raw));
    ReadIfThere(dir_ + "request-" + std::to_string(n) + ".decoded", requests.back().decoded);
  }
  return requests;
}

bool StandInService::WaitForRequests(std::size_t count, DWORD timeout_ms) const {
  // Every poll rereads and parses all request files. Because the count is checked before the
  // timeout, one last check happens at the deadline.
  for (DWORD waited = 0;; waited += 20) {
    if (Requests().size() >= count) return true;
    if (waited >= timeout_ms) return false;
    Sleep(20);
  }
}

}  // namespace sorvandel::test
