#include "win32/ghost/GhostHostProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TestPaths.h"

namespace sorvandel::test {

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, so a
// host that has journalled nothing gives Requests no lines.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// Joins the process ID, the running test's name (empty outside a test), `what` and a process-wide
// atomic count, e.g. "SorvandelTest-4242-Foo-fmo-1". The count keeps repeated calls within one
// test distinct, and the process ID keeps parallel test processes apart.
std::string UniqueName(const std::string& what) {
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return "SorvandelTest-" + std::to_string(GetCurrentProcessId()) + "-" + (test ? test->name() : "") + "-" +
         what + "-" + std::to_string(++counter);
}

GhostHost::GhostHost(const GhostHostOptions& o) {
  const std::string tag = UniqueName(o.fmo);
  dir_ = ScratchDir(tag);
  const std::string ready = tag + "-ready";
  std::string config = "fmo\t" + o.fmo + "\n";
  if (!o.mutex.empty()) config += "mutex\t" + o.mutex + "\n";
  for (const StandInGhost& g : o.ghosts) {
    if (g.window)
      config += "ghost\t" + g.id + "\t" + g.name + "\t" + g.kero + "\t" + g.replies + "\n";
    else
      config += "nowindow\t" + g.id + "\t" + g.name + "\t" + g.kero + "\n";
  }
  for (const std::string& line : o.lines) config += "line\t" + line + "\n";
  if (o.size >= 0) config += "size\t" + std::to_string(o.size) + "\n";
  if (o.declared_set) config += "declared\t" + std::to_string(o.declared) + "\n";
  if (o.nonul) config += "nonul\n";
  if (o.hold_ms > 0) config += "hold\t" + std::to_string(o.hold_ms) + "\n";
  if (o.abandon) config += "abandon\n";
  config += "record\t" + dir_ + "\n";
  config += "ready\t" + ready + "\n";
  config += "parent\t" + std::to_string(GetCurrentProcessId()) + "\n";
  const std::string config_file = dir_ + "host.txt";
  std::ofstream(config_file, std::ios::binary) << config;

  // Manual-reset and initially unset; it is created before the host starts, so the named event
  // already exists by the time the host runs.
  HANDLE ready_event = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
  if (ready_event == nullptr) throw std::runtime_error("no ready event");
  std::string command = "\"" SORVANDEL_GHOST_HOST "\" \"" + config_file + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_)) {
    CloseHandle(ready_event);
    throw std::runtime_error("cannot start " + command);
  }
  HANDLE waits[] = {ready_event, process_.hProcess};
  // WAIT_OBJECT_0 means the ready event fired first. The host exiting first (WAIT_OBJECT_0 + 1) or
  // 20 s passing both count as failure; a host that is still running reports STILL_ACTIVE as its
  // exit code.
  DWORD result = WaitForMultipleObjects(2, waits, FALSE, 20000);
  CloseHandle(ready_event);
  if (result != WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    throw std::runtime_error("the ghost host did not get ready, exit code " + std::to_string(code));
  }
}

GhostHost::~GhostHost() {
  if (process_.hProcess == nullptr) return;
  // Ends the host whether or not it has finished, then waits up to 10 s so the process is gone
  // before its handles are closed.
  TerminateProcess(process_.hProcess, 0);
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool GhostHost::WaitForExit(DWORD timeout_ms) {
  return WaitForSingleObject(process_.hProcess, timeout_ms) == WAIT_OBJECT_0;
}

std::vector<ReceivedRequest> GhostHost::Requests() const {
  std::vector<ReceivedRequest> requests;
  std::istringstream journal(ReadFile(dir_ + "journal.txt"));
  std::string line;
  while (std::getline(journal, line)) {
    if (journal.eof()) break;  // a line still being written
    std::istringstream fields(line);
    std::string n;
    ReceivedRequest r;
    unsigned long long dw_data = 0, cb_data = 0;
    std::getline(fields, n, '\t');
    std::getline(fields, r.ghost_id, '\t');
    // Journal line layout: n, the ghost id, then whitespace-separated dwData, cbData and wParam; n
    // also names the req-<n>.bin file that holds the request's bytes.
    fields >> dw_data >> cb_data >> r.wparam;
    r.dw_data = static_cast<std::uintptr_t>(dw_data);
    r.bytes = ReadFile(dir_ + "req-" + n + ".bin");
    requests.push_back(r);
  }
  return requests;
}

}  // namespace sorvandel::test
