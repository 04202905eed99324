// The ghost detector: reads the ghost hosts' shared-memory objects ("Sakura"
// unless set otherwise) under their named mutexes and lists the ghosts they
// publish. Used by one thread at a time.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ghost/SakuraProcess.h"
#include "platform/Classes.h"
#include "platform/HandleWin32.h"
#include "platform/StringList.h"

namespace sorvandel {

// `name` holds the shared-memory object's name on entry and the name of the
// mutex that guards it on return.
using TSakuraSeekerGetMutexNameEvent = std::function<void(TObject* sender, std::string& name)>;

class TSakuraSeeker : public TComponent {
 public:
  // How long a read waits for a host's mutex.
  static constexpr DWORD kMutexWaitMs = 3000;

  explicit TSakuraSeeker(TComponent* owner = nullptr);
  // Closes every cached mutex handle.
  ~TSakuraSeeker() override;
  std::string ClassName() const override { return "TSakuraSeeker"; }

  // Run a detection once the component has been loaded.
  bool AutoDetect = true;
  TNotifyEvent OnAfterDetection;
  // Fired when a detection read other text than the one before.
  TNotifyEvent OnDetectResultChanged;
  TSakuraSeekerGetMutexNameEvent OnGetMutexName;

  // Names of the objects to read, one a line, in reading order.
  const TStringList& FileMappingTarget() const { return file_mapping_target_; }
  void SetFileMappingTarget(const TStringList& names) { file_mapping_target_ = names; }

  // Component loading: Detect does nothing between BeginLoading and Loaded;
  // Loaded runs a detection when AutoDetect is set.
  void BeginLoading() { loading_ = true; }
  void Loaded();

  // Rebuilds the entry list from every target. A read that fails raises
  // ESakuraSeekerError and leaves the entries read before it; no event fires.
  void Detect();
  // Reads one object under its mutex and adds its entries. No object of
  // that name is no error.
  void ReadFileMapping(const std::string& target);
  void ClearProcesses() { processes_.Clear(); }

  int Count() const { return processes_.Count(); }
  TSakuraProcess* Processes(int index) const { return processes_.Processes(index); }
  TSakuraProcess* ProcessById(const std::string& id) const { return processes_.ProcessById(id); }
  TSakuraProcess* ProcessByName(const std::string& name) const { return processes_.ProcessByName(name); }
  const TSakuraProcessList& ProcessList() const { return processes_; }

  // The target's name followed by "FMO", unless OnGetMutexName says other.
  std::string GetMutexName(const std::string& target);
  // The cached or a newly created mutex (names compared regardless of
  // letter case); 0 when none could be created, which is not cached.
  HANDLE GetMutex(const std::string& name);

 private:
  std::string ReadText(const std::string& target);

  TStringList file_mapping_target_{"Sakura"};
  TSakuraProcessList processes_;
  std::string previous_text_;
  std::string current_text_;
  std::vector<std::pair<std::string, ScopedHandle>> mutexes_;
  bool loading_ = false;
};

}  // namespace sorvandel
