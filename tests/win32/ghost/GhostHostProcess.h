// The stand-in ghost host (tests/peers/ghost-host) as the Windows tests use
// it: started with its ghosts and faults, waited for until it has published,
// and read back for the requests it received.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/platform/PumpWin32.h"

namespace sorvandel::test {

struct StandInGhost {
  std::string id, name, kero;
  // Status lines, one per request, the last one repeated; "-" answers
  // nothing.
  std::string replies = "SSTP/1.4 200 OK";
  bool window = true;
};

struct GhostHostOptions {
  std::string fmo;    // the shared-memory object's name
  std::string mutex;  // empty: the object's name and "FMO"
  std::vector<StandInGhost> ghosts;
  std::vector<std::string> lines;  // raw lines after the ghosts'
  long long size = -1;             // the object's size; -1: as the text needs
  long long declared = -1;         // -1: the object's size - 4
  bool declared_set = false;
  bool nonul = false;
  DWORD hold_ms = 0;
  bool abandon = false;
};

struct ReceivedRequest {
  std::string ghost_id;
  std::uintptr_t dw_data = 0;
  std::uint32_t wparam = 0;
  std::string bytes;
};

class GhostHost {
 public:
  // Starts the host and waits until it is ready; raises std::runtime_error
  // when it does not get there.
  explicit GhostHost(const GhostHostOptions& options);
  ~GhostHost();
  GhostHost(const GhostHost&) = delete;
  GhostHost& operator=(const GhostHost&) = delete;

  // The requests received so far, in order.
  std::vector<ReceivedRequest> Requests() const;
  // Waits for the host to end by itself (an abandoning host does).
  bool WaitForExit(DWORD timeout_ms);

 private:
  std::string dir_;
  PROCESS_INFORMATION process_{};
};

// A name no other test of any run on this machine uses at the same time.
std::string UniqueName(const std::string& what);

}  // namespace sorvandel::test
