// The frame itself is in assembly, one file per target width
// (GuardedCallWin32-x86_64.S, GuardedCallWin32-i686.S): MinGW's compilers
// have no __try/__except. This file holds what both share: the copy of the
// exception record, the x86_64 handler, and the exception raised afterwards.
#include "platform/GuardedCallWin32.h"

#include <windows.h>

#include <algorithm>

#include "platform/CodePageWin32.h"

extern "C" {

// (body, context, fault): 0 when the body returned, 1 when a structured
// exception ended it.
int sorvandel_guarded_call(sorvandel::guarded_call_detail::TBody body, void* context,
                           sorvandel::TFaultRecord* fault);

// Called by the handler while the exception is being dispatched: copies and
// nothing else.
void sorvandel_guard_capture(const EXCEPTION_RECORD* record, sorvandel::TFaultRecord* fault) {
  fault->Code = record->ExceptionCode;
  fault->Address = reinterpret_cast<std::uintptr_t>(record->ExceptionAddress);
  fault->ParameterCount = std::min<DWORD>(record->NumberParameters, 2);
  for (std::uint32_t i = 0; i < fault->ParameterCount; ++i)
    fault->Parameters[i] = record->ExceptionInformation[i];
}

#if defined(__x86_64__)

// Where the frame goes on after a structured exception; not a function.
void sorvandel_guard_landing();

// The language handler of the frame. In the search phase it takes every
// exception that reaches it and unwinds to the landing in the frame: the
// dispatcher then runs the unwind handlers of the frames in between and
// resumes there, with the frame's stack pointer; that works for exceptions
// raised as noncontinuable too. In the unwind phase it has nothing to do.
EXCEPTION_DISPOSITION sorvandel_guard_handler(EXCEPTION_RECORD* record, void* frame, CONTEXT* /*context*/,
                                              DISPATCHER_CONTEXT* dispatcher) {
  if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0)
    return ExceptionContinueSearch;
  // The frame keeps the record's address 32 bytes above its stack pointer,
  // which is the establisher frame.
  auto* fault = *reinterpret_cast<sorvandel::TFaultRecord**>(static_cast<char*>(frame) + 32);
  sorvandel_guard_capture(record, fault);
  RtlUnwindEx(frame, reinterpret_cast<void*>(&sorvandel_guard_landing), record, nullptr,
              dispatcher->ContextRecord, dispatcher->HistoryTable);
  // RtlUnwindEx does not come back; should it ever, the search goes on.
  return ExceptionContinueSearch;
}

#endif

}  // extern "C"

namespace sorvandel {

namespace {

// The page size of every x86 and x86_64 Windows.
constexpr std::uintptr_t kPage = 4096;

// The stack that an overflow inside a guarded call leaves for its own
// handling: the dispatch of the exception, the frame's handler and its
// unwind take about 6 KB under Wine; the rest is margin.
constexpr ULONG kStackOverflowRoom = 64 * 1024;

// Where the guard page of a stack must stay for the room to be kept.
struct TStackRoom {
  std::uintptr_t Base = 0;  // the stack's upper end, which tells stacks apart
  std::uintptr_t LowestGuard = 0;
};

// The calling thread's information block, read from its segment register
// as NtCurrentTeb does; the header's form of that read draws a false
// out-of-bounds warning from the optimiser.
const NT_TIB* CurrentThreadBlock() {
  const NT_TIB* tib;
#if defined(__x86_64__)
  __asm__("movq %%gs:0x30, %0" : "=r"(tib));
#else
  __asm__("movl %%fs:0x18, %0" : "=r"(tib));
#endif
  return tib;
}

// Makes the calling thread's stack overflow while kStackOverflowRoom bytes
// are left, wherever in its page the overflowing code stands.
void KeepRoomForStackOverflow() {
  // Asking the system where the stack begins takes some microseconds under
  // Wine, so each thread remembers where its guard page must stay; while
  // the stack limit, which follows the guard page, is above that, the room
  // is kept.
  thread_local TStackRoom known;
  const NT_TIB* tib = CurrentThreadBlock();
  const auto base = reinterpret_cast<std::uintptr_t>(tib->StackBase);
  if (base == known.Base && reinterpret_cast<std::uintptr_t>(tib->StackLimit) >= known.LowestGuard) return;

  ULONG room = kStackOverflowRoom;
  // It only ever raises the thread's guarantee: once is as good as always.
  SetThreadStackGuarantee(&room);
  MEMORY_BASIC_INFORMATION stack;
  if (VirtualQuery(&stack, &stack, sizeof stack) == 0) return;
  // The system raises the overflow when the stack's guard page comes down
  // into the guaranteed room above the stack's last page. A guard page that
  // is lower already, as after an overflow, or always under Wine, which
  // commits a thread's whole stack at once and guards only its second page,
  // has the overflow come at the bottom with whatever the overflowing code
  // left above it, often too little to dispatch the exception.
  known = {base, reinterpret_cast<std::uintptr_t>(stack.AllocationBase) + kPage + kStackOverflowRoom + kPage};
  if (reinterpret_cast<std::uintptr_t>(tib->StackLimit) >= known.LowestGuard) return;
  // A new guard page just below the caller's frame; a caller that deep
  // already cannot have the room.
  const std::uintptr_t guard = (reinterpret_cast<std::uintptr_t>(&stack) & ~(kPage - 1)) - kPage;
  if (guard < known.LowestGuard) return;
  DWORD protection = 0;
  if (!VirtualProtect(reinterpret_cast<void*>(guard), 1, PAGE_READWRITE | PAGE_GUARD, &protection)) return;
  // Touched now, it moves one page down, as any stack's guard page does, and
  // the stack limit comes up to it: the next call finds the stack in order.
  static_cast<void>(*reinterpret_cast<volatile const char*>(guard));
}

std::string Hex(std::uintptr_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  return text;
}

std::string Pointer(std::uintptr_t address) { return Hex(address, static_cast<int>(sizeof(void*) * 2)); }

// The bare file name of the module whose image holds the address, or
// nothing when none does.
std::string ModuleNameAt(std::uintptr_t address) {
  // A null name would ask for the program's own module.
  if (address == 0) return "";
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(address), &module))
    return "";
  std::wstring path(32768, L'\0');
  DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return "";
  path.resize(length);
  std::size_t slash = path.find_last_of(L"\\/");
  return WideToShiftJis(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// The text that names the kind of fault.
std::string FaultName(std::uint32_t code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "Access violation";
    case EXCEPTION_STACK_OVERFLOW:
      return "Stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "Division by zero";
    case EXCEPTION_INT_OVERFLOW:
      return "Integer overflow";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return "Range check error";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return "Floating point division by zero";
    case EXCEPTION_FLT_OVERFLOW:
      return "Floating point overflow";
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return "Floating point underflow";
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
      return "Invalid floating point operation";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "Privileged instruction";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "Illegal instruction";
    default:
      return "External exception " + Hex(code, 8);
  }
}

// ". Read of address ..." for an access violation whose record says so.
std::string AccessDetail(const TFaultRecord& fault) {
  if (fault.Code != EXCEPTION_ACCESS_VIOLATION || fault.ParameterCount < 2) return "";
  const char* kind = nullptr;
  switch (fault.Parameters[0]) {
    case 0:
      kind = "Read";
      break;
    case 1:
      kind = "Write";
      break;
    case 8:
      kind = "Execute";
      break;
    default:
      return "";
  }
  return std::string(". ") + kind + " of address " + Pointer(fault.Parameters[1]);
}

}  // namespace

std::string FaultMessage(const TFaultRecord& fault) {
  std::string message = FaultName(fault.Code) + " at address " + Pointer(fault.Address);
  const std::string module = ModuleNameAt(fault.Address);
  if (!module.empty()) message += " in module '" + module + "'";
  return message + AccessDetail(fault);
}

void RaiseFault(const TFaultRecord& fault) {
  // The overflow used up the guard page below the stack; without a new one
  // the next overflow would end the process.
  if (fault.Code == EXCEPTION_STACK_OVERFLOW) KeepRoomForStackOverflow();
  std::string message = FaultMessage(fault);
  switch (fault.Code) {
    case EXCEPTION_ACCESS_VIOLATION:
      throw EAccessViolation(std::move(message), fault.Code, fault.Address);
    case EXCEPTION_STACK_OVERFLOW:
      throw EStackOverflow(std::move(message), fault.Code, fault.Address);
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      throw EDivByZero(std::move(message), fault.Code, fault.Address);
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      throw EExternal(std::move(message), fault.Code, fault.Address);
    default:
      throw EExternalException(std::move(message), fault.Code, fault.Address);
  }
}

bool guarded_call_detail::Run(TBody body, void* context, TFaultRecord& fault) {
  KeepRoomForStackOverflow();
  return sorvandel_guarded_call(body, context, &fault) == 0;
}

}  // namespace sorvandel
