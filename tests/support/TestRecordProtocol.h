// What a recording program (tests/program) and the test driver
// (tests/peers/driver) agree on. The recording program is a test-only build
// of a viewer: it writes what the viewer does outside itself into the file
// that the environment variable below names, one UTF-8 line each, and
// carries out neither beeps nor shell opens; it takes navigations from
// another process and answers a ping. The shipped programs hold none of it.
#pragma once

#include <cstdint>
#include <string>

namespace sorvandel {

namespace TestRecord {

// The environment variable that names the record file.
inline const wchar_t* const kFileVariable = L"SORVANDEL_TEST_RECORD";

// A registered window message, posted to the main window with the sender's
// window in its WPARAM; the program posts it back to that window once it
// has handled everything posted before it.
inline const wchar_t* const kPingMessage = L"SorvandelTestPing";

// WM_COPYDATA to the main window with this id and a URL (UTF-16, no
// terminator) has the browser navigate there as a link click would. The
// program answers TRUE when it takes it.
const std::uintptr_t kNavigateData = 0x4E415649;  // "NAVI"

// The record file's lines: each prefix is followed by a URL, a path or a
// text, "beep" stands alone.
inline const char* const kBeforeLine = "before ";      // the browser is about to go there
inline const char* const kBlockedLine = "blocked ";    // the guard below stopped it
inline const char* const kCancelLine = "cancel ";      // the navigation is cancelled
inline const char* const kGoLine = "go ";              // the navigation goes on
inline const char* const kNavigateLine = "navigate ";  // the view navigates the browser
inline const char* const kBeepLine = "beep";
inline const char* const kStatusLine = "status ";         // the status bar's text
inline const char* const kShellLinkLine = "shell link ";  // a link handed to the shell
inline const char* const kShellSiteLine = "shell site ";  // the service's site handed to the shell

// Where a recording program lets the browser go: a numeric loopback host
// (127.0.0.0/8 as a dotted quad of decimal parts 0-255, with or without a
// port) over http or https, or a local drive path ("X:\" or "X:/"), plainly
// or as a file URL. Nothing else: no host name, no other address, no
// server share.
bool StaysOnTheMachine(const std::string& url);

}  // namespace TestRecord

}  // namespace sorvandel
