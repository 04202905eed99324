#include "service/HttpClientWin32.h"

#include <windows.h>
#include <winhttp.h>

#include <utility>

#include "platform/CodePageWin32.h"
#include "platform/SysUtils.h"
#include "service/HttpError.h"
#include "service/ServiceHost.h"

namespace sorvandel {

namespace {

const wchar_t kUserAgent[] = L"Mozilla/3.0 (compatible; Indy Library)";
const wchar_t kAccept[] = L"text/html, */*";

class ScopedInternet {
 public:
  explicit ScopedInternet(HINTERNET h) : h_(h) {}
  ~ScopedInternet() {
    if (h_ != nullptr) WinHttpCloseHandle(h_);
  }
  ScopedInternet(const ScopedInternet&) = delete;
  ScopedInternet& operator=(const ScopedInternet&) = delete;
  HINTERNET Get() const { return h_; }

 private:
  HINTERNET h_;
};

// Socket errors that some WinHTTP versions hand on as they are.
const DWORD kSocketTimedOut = 10060, kSocketRefused = 10061, kSocketReset = 10054, kSocketAborted = 10053;

// WinHTTP's own texts are missing on some systems (Wine has none), so the
// common causes have texts of their own.
std::string Cause(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
    case kSocketTimedOut:
      return "the request timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "the server name could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case kSocketRefused:
      return "the connection was refused or the server is unreachable";
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case kSocketReset:
    case kSocketAborted:
      return "the connection was reset or closed";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "the server's reply could not be read";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "the address is not valid";
    default:
      break;
  }
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text),
                                0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.'))
    message.pop_back();
  return message.empty() ? "the request failed" : WideToShiftJis(message);
}

[[noreturn]] void RaiseLastError(const std::string& host) {
  DWORD error = GetLastError();
  throw EHttpError("Request to " + host + " failed: " + Cause(error) + " (error " + IntToStr(error) + ")");
}

std::wstring QueryText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  if (size == 0) return std::wstring();
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return std::wstring();
  text.resize(size / sizeof(wchar_t));
  return text;
}

// The reply's status line as the server sent it, "HTTP/1.1 404 Not Found".
std::string StatusLine(HINTERNET request, DWORD status) {
  std::wstring raw = QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
  std::wstring line = raw.substr(0, raw.find(L"\r\n"));
  if (line.rfind(L"HTTP/", 0) != 0) {
    line = QueryText(request, WINHTTP_QUERY_VERSION) + L" " + std::to_wstring(status);
    std::wstring text = QueryText(request, WINHTTP_QUERY_STATUS_TEXT);
    if (!text.empty()) line += L" " + text;
  }
  return WideToShiftJis(line);
}

DWORD StatusCode(HINTERNET request, const std::string& host) {
  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    RaiseLastError(host);
  return status;
}

}  // namespace

std::string THttpClient::Get(const std::string& host, const std::string& path) {
  return Request(L"GET", host, path, std::string());
}

std::string THttpClient::Post(const std::string& host, const std::string& path, const std::string& body) {
  return Request(L"POST", host, path, body);
}

std::string THttpClient::Request(const wchar_t* verb, const std::string& host, const std::string& path,
                                 const std::string& body) {
  const TServiceAddress address = ParseServiceHost(host);
  const std::wstring proxy = ShiftJisToWide(ProxyServer + ":" + IntToStr(ProxyPort));
  ScopedInternet session(ProxyServer.empty() ? WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                                             : WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                                           proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.Get() == nullptr) RaiseLastError(host);
  if (!WinHttpSetTimeouts(session.Get(), 0, Timeouts.Connect, Timeouts.Send, Timeouts.Receive))
    RaiseLastError(host);
  ScopedInternet connection(WinHttpConnect(session.Get(), ShiftJisToWide(address.Host).c_str(),
                                           static_cast<INTERNET_PORT>(address.Port), 0));
  if (connection.Get() == nullptr) RaiseLastError(host);
  const wchar_t* accept[] = {kAccept, nullptr};
  // The path goes out as it is: the callers send only characters that need
  // no escaping.
  ScopedInternet request(WinHttpOpenRequest(connection.Get(), verb, ShiftJisToWide(path).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, accept,
                                            WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  if (request.Get() == nullptr) RaiseLastError(host);
  DWORD features = WINHTTP_DISABLE_REDIRECTS;
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features))
    RaiseLastError(host);
  // The wait for the reply's headers has a limit of its own, beside the
  // receive limit of every read.
  DWORD response_timeout = Timeouts.Receive > 0 ? static_cast<DWORD>(Timeouts.Receive) : INFINITE;
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout,
                        sizeof response_timeout))
    RaiseLastError(host);

  const auto length = static_cast<DWORD>(body.size());
  void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0))
    RaiseLastError(host);
  if (OnWork && length > 0) OnWork(wmWrite, length);
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) RaiseLastError(host);

  const DWORD status = StatusCode(request.Get(), host);
  if (status < 200 || status > 299)
    throw EHttpProtocolError(static_cast<int>(status), StatusLine(request.Get(), status));

  std::string reply;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.Get(), &available)) RaiseLastError(host);
    if (available == 0) break;
    const std::size_t at = reply.size();
    reply.resize(at + available);
    DWORD got = 0;
    if (!WinHttpReadData(request.Get(), &reply[at], available, &got)) RaiseLastError(host);
    reply.resize(at + got);
    if (got == 0) break;
    if (OnWork) OnWork(wmRead, static_cast<std::int64_t>(reply.size()));
  }
  return reply;
}

}  // namespace sorvandel
