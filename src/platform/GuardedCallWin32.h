// Calls into foreign code (the surface plug-ins) under a structured-exception
// frame of this program's own. An access violation, or any other structured
// exception raised inside the call and not handled there, ends the call; once
// the frame is left it is raised from ordinary code as an EExternal whose
// message names the fault, its address and the module it happened in. The
// foreign code's own stack frames are abandoned: whatever they held is lost.
// A stack overflow is caught too, wherever it happens: every guarded call
// first makes sure that the thread's stack overflows while enough of it is
// left to handle the exception.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Exception.h"

namespace sorvandel {

// A structured exception (a hardware fault, or one raised by RaiseException)
// that ended a guarded call.
class EExternal : public Exception {
 public:
  EExternal(std::string message, std::uint32_t code, std::uintptr_t address)
      : Exception(std::move(message)), code_(code), address_(address) {}
  std::uint32_t ExceptionCode() const { return code_; }
  std::uintptr_t ExceptionAddress() const { return address_; }

 private:
  std::uint32_t code_;
  std::uintptr_t address_;
};

class EAccessViolation : public EExternal {
  using EExternal::EExternal;
};

class EStackOverflow : public EExternal {
  using EExternal::EExternal;
};

// An integer division by zero.
class EDivByZero : public EExternal {
  using EExternal::EExternal;
};

// A code of no fault of the processor, as from RaiseException.
class EExternalException : public EExternal {
  using EExternal::EExternal;
};

// What the exception handler keeps of the exception record: plain data, so
// that the handler neither allocates nor raises.
struct TFaultRecord {
  std::uint32_t Code = 0;
  std::uintptr_t Address = 0;  // where it happened
  std::uint32_t ParameterCount = 0;
  std::uintptr_t Parameters[2] = {};  // an access violation's kind and address
};

// The message of a fault, for instance "Access violation at address
// 00000000004A1B2C in module 'bad.dll'. Write of address 0000000000000010";
// addresses have as many hexadecimal digits as a pointer of the build.
std::string FaultMessage(const TFaultRecord& fault);

// Raises the EExternal of the fault. After a stack overflow it first restores
// the stack's guard page, so that the next overflow is caught as well.
[[noreturn]] void RaiseFault(const TFaultRecord& fault);

namespace guarded_call_detail {
using TBody = void (*)(void* context);
// Runs body(context) inside the frame; false when a structured exception
// ended it, with `fault` filled.
bool Run(TBody body, void* context, TFaultRecord& fault);
}  // namespace guarded_call_detail

// Runs `call`, which must own nothing that needs cleaning up: should it
// fault, its frame is abandoned like the foreign code's.
template <typename Call>
void GuardedCall(Call call) {
  TFaultRecord fault;
  if (!guarded_call_detail::Run([](void* context) { (*static_cast<Call*>(context))(); }, &call, fault))
    RaiseFault(fault);
}

}  // namespace sorvandel
