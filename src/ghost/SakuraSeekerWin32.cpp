#include "ghost/SakuraSeekerWin32.h"

#include "platform/Mbcs.h"

namespace sorvandel {

TSakuraSeeker::TSakuraSeeker(TComponent* owner) : TComponent(owner) {}

TSakuraSeeker::~TSakuraSeeker() { ClearProcesses(); }

void TSakuraSeeker::Loaded() {
  loading_ = false;
  if (AutoDetect) Detect();
}

void TSakuraSeeker::Detect() {
  if (loading_) return;
  ClearProcesses();
  current_text_.clear();
  for (const std::string& target : file_mapping_target_.Lines()) ReadFileMapping(target);
  const bool changed = current_text_ != previous_text_;
  previous_text_ = current_text_;
  if (changed && OnDetectResultChanged) OnDetectResultChanged(this);
  if (OnAfterDetection) OnAfterDetection(this);
}

void TSakuraSeeker::ReadFileMapping(const std::string& target) {
  const std::string text = ReadText(target);
  // Only the mutex is shared with the host; a text is parsed after it is
  // let go. A fault in one text keeps the entries read before it.
  try {
    processes_.AddText(text, target, this);
  } catch (const std::exception&) {
  }
  current_text_ += text;
}

std::string TSakuraSeeker::ReadText(const std::string& target) {
  HANDLE mutex = GetMutex(GetMutexName(target));
  if (mutex == nullptr) throw ESakuraSeekerError(kMutexHandleError);
  // An abandoned mutex is ours now, and a failed wait is no reason to stop.
  if (WaitForSingleObject(mutex, kMutexWaitMs) == WAIT_TIMEOUT) throw ESakuraSeekerError(kMutexTimeoutError);
  ScopedMutexLock lock(mutex);

  ScopedHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, target.c_str()));
  if (!mapping.Valid()) return std::string();
  ScopedMapView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view.Valid()) return std::string();
  // The view's readable extent: the host's object rounded up to whole pages.
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(view.Get(), &info, sizeof info) == 0) return std::string();
  return FmoViewText(static_cast<const unsigned char*>(view.Get()), info.RegionSize);
}

std::string TSakuraSeeker::GetMutexName(const std::string& target) {
  if (!OnGetMutexName) return target + "FMO";
  std::string name = target;
  OnGetMutexName(this, name);
  return name;
}

HANDLE TSakuraSeeker::GetMutex(const std::string& name) {
  for (const auto& pair : mutexes_)
    if (SameTextIgnoringCase(pair.first, name)) return pair.second.Get();
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, name.c_str()));
  if (!mutex.Valid()) return nullptr;
  mutexes_.emplace_back(name, std::move(mutex));
  return mutexes_.back().second.Get();
}

}  // namespace sorvandel
