// Owners of COM interface pointers and of OLE on a thread.
#pragma once

#include <ole2.h>

#include "platform/HandleWin32.h"

namespace sorvandel {

namespace handle_traits {

template <typename T>
struct Com : NullIsNone<T*> {
  static void Close(T* p) { p->Release(); }
};

}  // namespace handle_traits

// A COM interface pointer, released with its Release.
template <typename T>
class ComPtr : public ScopedOwner<handle_traits::Com<T>> {
 public:
  using ScopedOwner<handle_traits::Com<T>>::ScopedOwner;
  T* operator->() const { return this->Get(); }
  void** OutVoid() { return reinterpret_cast<void**>(this->Out()); }
  explicit operator bool() const { return this->Valid(); }
};

// OLE on this thread while the owner lives: OleInitialize now and, only
// when that succeeded (S_FALSE too), OleUninitialize when it goes; an
// unbalanced call would end another owner's initialization.
class ScopedOleInitialize {
 public:
  ScopedOleInitialize() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~ScopedOleInitialize() {
    if (initialized_) OleUninitialize();
  }
  bool Initialized() const { return initialized_; }
  ScopedOleInitialize(const ScopedOleInitialize&) = delete;
  ScopedOleInitialize& operator=(const ScopedOleInitialize&) = delete;

 private:
  bool initialized_;
};

}  // namespace sorvandel
