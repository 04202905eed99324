#include "service/HttpClientWin32.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/CodePageWin32.h"
#include "platform/HandleWin32.h"
#include "platform/SysUtils.h"
#include "service/HttpError.h"
#include "service/ServiceHost.h"

namespace sorvandel {

namespace {

struct InternetTraits : handle_traits::NullIsNone<HINTERNET> {
  static void Close(HINTERNET h) { WinHttpCloseHandle(h); }
};
// A WinHTTP session, connection or request, closed with WinHttpCloseHandle.
using ScopedInternet = ScopedOwner<InternetTraits>;

const wchar_t kUserAgent[] = L"Mozilla/3.0 (compatible; Indy Library)";
const wchar_t kAccept[] = L"text/html, */*";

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
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      return "the server's reply headers are too large";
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

[[noreturn]] void Raise(const std::string& host, DWORD error) {
  throw EHttpError("Request to " + host + " failed: " + Cause(error) + " (error " + IntToStr(error) + ")");
}

[[noreturn]] void RaiseLastError(const std::string& host) { Raise(host, GetLastError()); }

// The header of that kind at `index` (0: the first), as the reply has it;
// nothing when there is none.
std::optional<std::wstring> QueryHeader(HINTERNET request, DWORD info, DWORD index = 0) {
  DWORD size = 0, at = index;
  if (WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, &at))
    return std::wstring();
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  at = index;
  // A header that is there but cannot be read reads as an empty one.
  if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, &at))
    return std::wstring();
  text.resize(size / sizeof(wchar_t));
  return text;
}

std::wstring QueryText(HINTERNET request, DWORD info) {
  return QueryHeader(request, info).value_or(std::wstring());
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

// A Content-Length value: decimal digits (leading zeros are a number) with
// optional blanks around them, and no more than 64 bits hold; nothing for
// anything else. WinHTTP's own number form stops at 2^31 - 1, so the text
// is read here.
std::optional<std::uint64_t> ByteCount(const std::wstring& text) {
  const std::size_t start = text.find_first_not_of(L" \t");
  if (start == std::wstring::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(L" \t") + 1;
  std::uint64_t count = 0;
  for (std::size_t i = start; i < end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(text[i] - L'0');
    if (count > (UINT64_MAX - digit) / 10) return std::nullopt;
    count = count * 10 + digit;
  }
  return count;
}

// The body's length as the reply declares it, nothing when it declares
// none. A length that is no byte count, or several that differ, leave no
// way to tell where the body ends: the reply is refused before its body is
// read.
std::optional<std::uint64_t> DeclaredLength(HINTERNET request, const std::string& host) {
  std::optional<std::uint64_t> length;
  for (DWORD index = 0;; ++index) {
    const std::optional<std::wstring> text = QueryHeader(request, WINHTTP_QUERY_CONTENT_LENGTH, index);
    if (!text) return length;
    const std::optional<std::uint64_t> count = ByteCount(*text);
    if (!count || (length && *length != *count))
      throw EHttpError("Request to " + host +
                       " failed: the reply could not be read: its Content-Length is not a valid byte count");
    length = count;
  }
}

bool IsChunked(HINTERNET request) {
  std::wstring coding = QueryText(request, WINHTTP_QUERY_TRANSFER_ENCODING);
  for (wchar_t& c : coding)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return coding.find(L"chunked") != std::wstring::npos;
}

using TWorkEvent = std::function<void(TWorkMode mode, std::int64_t count)>;

// What one request needs, copied, so that a transfer on a thread of its own
// owns all it reads.
struct TRequestSpec {
  std::wstring verb;
  std::string host, path, body;
  THttpTimeouts timeouts;
  std::string proxy_server;
  int proxy_port = 0;
};

// Raised on a transfer that its caller has given up on; nobody sees it.
struct TAbandoned {};

// The request itself, on the calling thread. `abandoned`, when given, is
// looked at after every step: once set, the transfer stops at the next.
std::string Transfer(const TRequestSpec& spec, const TWorkEvent& on_work,
                     const std::atomic<bool>* abandoned) {
  const std::string& host = spec.host;
  auto check = [abandoned] {
    if (abandoned != nullptr && abandoned->load()) throw TAbandoned();
  };
  const TServiceAddress address = ParseServiceHost(host);
  const std::wstring proxy = ShiftJisToWide(spec.proxy_server + ":" + IntToStr(spec.proxy_port));
  ScopedInternet session(spec.proxy_server.empty()
                             ? WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                           WINHTTP_NO_PROXY_BYPASS, 0)
                             : WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                           WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.Get() == nullptr) RaiseLastError(host);
  if (!WinHttpSetTimeouts(session.Get(), 0, spec.timeouts.Connect, spec.timeouts.Send, spec.timeouts.Receive))
    RaiseLastError(host);
  ScopedInternet connection(WinHttpConnect(session.Get(), ShiftJisToWide(address.Host).c_str(),
                                           static_cast<INTERNET_PORT>(address.Port), 0));
  if (connection.Get() == nullptr) RaiseLastError(host);
  const wchar_t* accept[] = {kAccept, nullptr};
  // The path goes out as it is: the callers send only characters that need
  // no escaping.
  ScopedInternet request(WinHttpOpenRequest(
      connection.Get(), spec.verb.c_str(), ShiftJisToWide(spec.path).c_str(), nullptr, WINHTTP_NO_REFERER,
      accept, WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  if (request.Get() == nullptr) RaiseLastError(host);
  DWORD features = WINHTTP_DISABLE_REDIRECTS;
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features))
    RaiseLastError(host);
  // The wait for the reply's headers has a limit of its own, beside the
  // receive limit of every read.
  DWORD response_timeout = spec.timeouts.Receive > 0 ? static_cast<DWORD>(spec.timeouts.Receive) : INFINITE;
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout,
                        sizeof response_timeout))
    RaiseLastError(host);
  // Where the system honours it, headers beyond the bound are not even
  // read; Wine takes the option and ignores it, so they are also measured
  // below.
  DWORD header_limit = THttpClient::kMaxHeaderBytes;
  WinHttpSetOption(request.Get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &header_limit,
                   sizeof header_limit);

  const auto length = static_cast<DWORD>(spec.body.size());
  void* data = spec.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(spec.body.data());
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0))
    RaiseLastError(host);
  check();
  if (on_work && length > 0) on_work(wmWrite, length);
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) RaiseLastError(host);
  check();

  DWORD header_size = 0;
  WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                      &header_size, WINHTTP_NO_HEADER_INDEX);
  if (header_size / sizeof(wchar_t) > THttpClient::kMaxHeaderBytes)
    Raise(host, ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);

  const DWORD status = StatusCode(request.Get(), host);
  if (status < 200 || status > 299)
    throw EHttpProtocolError(static_cast<int>(status), StatusLine(request.Get(), status));

  // WinHTTP hands on whatever the connection carries, bytes past the
  // declared length too (Wine does), and ends the body quietly when the
  // connection closes before that length has arrived: the length is known
  // before the reads, which take no more than it and stop once it is there.
  // A chunked body has no length to count: Windows reports a connection
  // closed before the last chunk as an error of the reads, while Wine ends
  // it quietly there and leaves nothing to tell it from a whole body.
  const std::optional<std::uint64_t> body_length =
      status == 204 || IsChunked(request.Get()) ? std::nullopt : DeclaredLength(request.Get(), host);
  // Without a length, the reads go on until the connection ends.
  const std::uint64_t declared = body_length.value_or(UINT64_MAX);
  std::string reply;
  while (reply.size() < declared) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.Get(), &available)) RaiseLastError(host);
    check();
    if (available == 0) break;
    available = static_cast<DWORD>(std::min<std::uint64_t>(available, declared - reply.size()));
    const std::size_t at = reply.size();
    reply.resize(at + available);
    DWORD got = 0;
    if (!WinHttpReadData(request.Get(), &reply[at], available, &got)) RaiseLastError(host);
    reply.resize(at + got);
    if (got == 0) break;
    if (on_work) on_work(wmRead, static_cast<std::int64_t>(reply.size()));
  }
  if (body_length && reply.size() < declared)
    throw EHttpError("Request to " + host + " failed: the reply ended after " +
                     IntToStr(static_cast<std::int64_t>(reply.size())) + " of its " +
                     std::to_string(declared) + " bytes");
  return reply;
}

// A transfer run on a thread of its own, shared by that thread and the
// caller, whichever lets go last.
struct TBackgroundTransfer {
  TRequestSpec spec;
  ScopedHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::atomic<bool> abandoned{false};
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> sent{0}, received{0};
  std::string reply;
  std::exception_ptr error;

  static DWORD WINAPI Run(void* parameter) {
    std::unique_ptr<std::shared_ptr<TBackgroundTransfer>> self(
        static_cast<std::shared_ptr<TBackgroundTransfer>*>(parameter));
    TBackgroundTransfer& t = **self;
    try {
      t.reply = Transfer(
          t.spec,
          [&t](TWorkMode mode, std::int64_t count) {
            (mode == wmWrite ? t.sent : t.received).store(count);
            SetEvent(t.wake.Get());
          },
          &t.abandoned);
    } catch (const TAbandoned&) {
    } catch (...) {
      t.error = std::current_exception();
    }
    t.done.store(true);
    SetEvent(t.wake.Get());
    return 0;
  }
};

// Gives the transfer up when the caller leaves, by the deadline or by an
// exception from its work event.
struct TAbandonOnExit {
  std::atomic<bool>& abandoned;
  ~TAbandonOnExit() { abandoned.store(true); }
};

std::string TransferWithDeadline(TRequestSpec spec, int deadline_ms, const TWorkEvent& on_work) {
  auto transfer = std::make_shared<TBackgroundTransfer>();
  transfer->spec = std::move(spec);
  if (!transfer->wake.Valid()) RaiseLastError(transfer->spec.host);
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(deadline_ms);
  auto* parameter = new std::shared_ptr<TBackgroundTransfer>(transfer);
  ScopedHandle thread(CreateThread(nullptr, 0, &TBackgroundTransfer::Run, parameter, 0, nullptr));
  if (!thread.Valid()) {
    const DWORD error = GetLastError();
    delete parameter;
    Raise(transfer->spec.host, error);
  }
  // A thread given up is not waited for: it ends by itself at its next step
  // or time-out. One that finished is, so that no thread of the request is
  // still ending while its caller goes on (and perhaps ends the process).
  TAbandonOnExit leave{transfer->abandoned};
  std::int64_t sent = 0, received = 0;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const bool finished = transfer->done.load();
    // The work event runs here, on the requesting thread, with the latest
    // counts.
    if (on_work) {
      if (transfer->sent.load() != sent) on_work(wmWrite, sent = transfer->sent.load());
      if (transfer->received.load() != received) on_work(wmRead, received = transfer->received.load());
    }
    if (finished) break;
    if (now >= deadline) Raise(transfer->spec.host, ERROR_WINHTTP_TIMEOUT);
    WaitForSingleObject(transfer->wake.Get(), static_cast<DWORD>(deadline - now));
  }
  WaitForSingleObject(thread.Get(), INFINITE);
  if (transfer->error) std::rethrow_exception(transfer->error);
  return std::move(transfer->reply);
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
  // A host text that is no host is refused before anything is looked up.
  ParseServiceHost(host);
  TRequestSpec spec{verb, host, path, body, Timeouts, ProxyServer, ProxyPort};
  if (Deadline > 0) return TransferWithDeadline(std::move(spec), Deadline, OnWork);
  return Transfer(spec, OnWork, nullptr);
}

}  // namespace sorvandel
