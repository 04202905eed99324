// The guarded calls: a fault inside one becomes an exception of its class
// with the platform's message, and the thread goes on as if the call had
// returned, any number of times.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/GuardedCallWin32.h"

namespace sorvandel {
namespace {

std::string Hex(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                static_cast<unsigned long long>(value));
  return text;
}

// Not known to the compiler, so that it neither warns nor leaves anything out.
volatile std::uintptr_t g_address = 0x10;
volatile int g_zero = 0;
volatile int g_hundred = 100;
volatile int g_sink = 0;
volatile int g_deeper = 1;

__attribute__((noinline)) void WriteFault() { *reinterpret_cast<volatile int*>(g_address) = 1; }
__attribute__((noinline)) void ReadFault() { g_sink = *reinterpret_cast<volatile int*>(g_address + 0x10); }
__attribute__((noinline)) void DivideFault() { g_sink = g_hundred / g_zero; }
__attribute__((noinline)) void IllegalFault() { __builtin_trap(); }
__attribute__((noinline)) void NullCall() { reinterpret_cast<void (*)()>(g_address - 0x10)(); }
__attribute__((noinline)) void RaiseNoncontinuable() {
  RaiseException(0xE0535050, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// A page a level, each used after the next level has returned, so that no
// level can be left out.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  const int below = g_deeper ? Recurse(depth + 1) : 0;
  return below + page[0];
}

template <typename E>
bool Is(const EExternal* e) {
  return dynamic_cast<const E*>(e) != nullptr;
}

TEST(GuardedCallTest, EachFaultBecomesItsExceptionWithThePlatformsMessage) {
  const std::string in_tests = " in module 'sorvandel_tests.exe'";
  struct Case {
    const char* what;
    void (*fault)();
    bool (*is_class)(const EExternal*);
    std::uint32_t code;
    std::string message;  // before the address, then after it
    std::string tail;
  } cases[] = {
      {"write", WriteFault, Is<EAccessViolation>, EXCEPTION_ACCESS_VIOLATION, "Access violation at address ",
       in_tests + ". Write of address " + Hex(0x10)},
      {"read", ReadFault, Is<EAccessViolation>, EXCEPTION_ACCESS_VIOLATION, "Access violation at address ",
       in_tests + ". Read of address " + Hex(0x20)},
      {"divide", DivideFault, Is<EDivByZero>, EXCEPTION_INT_DIVIDE_BY_ZERO, "Division by zero at address ",
       in_tests},
      {"illegal", IllegalFault, Is<EExternal>, EXCEPTION_ILLEGAL_INSTRUCTION,
       "Illegal instruction at address ", in_tests},
  };
  for (const auto& c : cases) {
    try {
      GuardedCall(c.fault);
      ADD_FAILURE() << c.what << ": no fault";
    } catch (const EExternal& e) {
      EXPECT_TRUE(c.is_class(&e)) << c.what << ": " << e.Message();
      EXPECT_EQ(e.ExceptionCode(), c.code) << c.what;
      // The address is the faulting instruction, inside the function.
      const auto start = reinterpret_cast<std::uintptr_t>(c.fault), address = e.ExceptionAddress();
      EXPECT_TRUE(address >= start && address < start + 256) << c.what << ": " << Hex(address);
      EXPECT_EQ(e.Message(), c.message + Hex(address) + c.tail) << c.what;
    }
  }
}

TEST(GuardedCallTest, ACallToNowhereHasNoModuleAndARaisedCodeIsAnExternalException) {
  try {
    GuardedCall(NullCall);
    ADD_FAILURE() << "no fault";
  } catch (const EAccessViolation& e) {
    // Windows says "execute" where it enforces it; a "read" otherwise.
    const std::string prefix = "Access violation at address " + Hex(0) + ". ";
    EXPECT_TRUE(e.Message() == prefix + "Execute of address " + Hex(0) ||
                e.Message() == prefix + "Read of address " + Hex(0))
        << e.Message();
  }
  // Raised as noncontinuable: the frame unwinds to its landing instead of
  // resuming where it was raised.
  try {
    GuardedCall(RaiseNoncontinuable);
    ADD_FAILURE() << "no exception";
  } catch (const EExternalException& e) {
    EXPECT_EQ(e.ExceptionCode(), 0xE0535050u);
    EXPECT_EQ(e.Message().rfind("External exception E0535050 at address " + Hex(e.ExceptionAddress()), 0), 0u)
        << e.Message();
  }
}

TEST(GuardedCallTest, AGuardedCallReturnsItsResultsAndTheThreadGoesOnAfterEveryFault) {
  int result = 0;
  GuardedCall([&] { result = 42; });
  EXPECT_EQ(result, 42);

  // The stack and the handler chain come back as they were: the body of a
  // later call sits exactly where the first one did.
  const void* first = nullptr;
  const void* later = nullptr;
  const void** slot = &first;
  auto note_the_stack = [&] {
    volatile int here = 0;
    *slot = const_cast<const int*>(&here);
  };
  GuardedCall(note_the_stack);
  int faults = 0;
  for (int i = 0; i < 2000; ++i) {
    try {
      GuardedCall(i % 2 == 0 ? WriteFault : RaiseNoncontinuable);
    } catch (const EExternal&) {
      ++faults;
    }
  }
  EXPECT_EQ(faults, 2000);
  slot = &later;
  GuardedCall(note_the_stack);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(later, first);

  // A guarded call inside another: the inner fault is the inner frame's; the
  // outer call returns.
  bool inner_caught = false;
  GuardedCall([&] {
    try {
      GuardedCall(DivideFault);
    } catch (const EDivByZero&) {
      inner_caught = true;
    }
  });
  EXPECT_TRUE(inner_caught);
}

TEST(GuardedCallTest, AStackOverflowIsCaughtWhereverInItsPageItComesAndSoIsTheNextOne) {
  // A thread of its own for each place: the first overflow of a stack is
  // the one that meets the stack as the system made it. The recursion
  // begins 256 bytes further into its page each time. (Under Wine an
  // overflow that cannot be handled ends only its thread, so such a place
  // shows here as a count short.)
  for (int place = 0; place < 16; ++place) {
    int caught = 0;
    std::thread([&] {
      volatile char* shift = static_cast<volatile char*>(__builtin_alloca(16 + 256 * place));
      shift[0] = 0;
      for (int round = 0; round < 2; ++round) {
        try {
          GuardedCall([] { g_sink = Recurse(0); });
        } catch (const EStackOverflow&) {
          ++caught;
        }
      }
    }).join();
    EXPECT_EQ(caught, 2) << "place " << place;
  }
}

std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

TEST(GuardedCallTest, AFaultingCalleesFloatingPointControlIsUndone) {
  const std::uint16_t x87 = X87ControlWord();
#if defined(__x86_64__)
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
#endif
  try {
    GuardedCall([] {
      // Every x87 exception unmasked, and on x86_64 every SSE one.
      SetX87ControlWord(0x0340);
#if defined(__x86_64__)
      std::uint32_t unmasked = 0;
      asm volatile("ldmxcsr %0" : : "m"(unmasked));
#endif
      WriteFault();
    });
    ADD_FAILURE() << "no fault";
  } catch (const EAccessViolation&) {
  }
  EXPECT_EQ(X87ControlWord(), x87);
#if defined(__x86_64__)
  std::uint32_t after = 0;
  asm volatile("stmxcsr %0" : "=m"(after));
  EXPECT_EQ(after, mxcsr);
#endif
}

TEST(GuardedCallTest, MessagesOfRecordsNameTheKindOfAccessAndTheModule) {
  const auto in_tests = reinterpret_cast<std::uintptr_t>(&WriteFault);
  struct Case {
    TFaultRecord fault;
    std::string message;
  } cases[] = {
      {{EXCEPTION_ACCESS_VIOLATION, in_tests, 2, {1, 0x10}},
       "Access violation at address " + Hex(in_tests) +
           " in module 'sorvandel_tests.exe'. Write of address " + Hex(0x10)},
      {{EXCEPTION_ACCESS_VIOLATION, 0x10, 2, {0, 0x10}},
       "Access violation at address " + Hex(0x10) + ". Read of address " + Hex(0x10)},
      {{EXCEPTION_ACCESS_VIOLATION, 0x10, 2, {8, 0x10}},
       "Access violation at address " + Hex(0x10) + ". Execute of address " + Hex(0x10)},
      // Without the two parameters, or with a kind of access it does not know.
      {{EXCEPTION_ACCESS_VIOLATION, 0x10, 0, {}}, "Access violation at address " + Hex(0x10)},
      {{EXCEPTION_ACCESS_VIOLATION, 0x10, 2, {3, 0x10}}, "Access violation at address " + Hex(0x10)},
      {{EXCEPTION_STACK_OVERFLOW, 0x10, 0, {}}, "Stack overflow at address " + Hex(0x10)},
      {{EXCEPTION_INT_OVERFLOW, 0x10, 0, {}}, "Integer overflow at address " + Hex(0x10)},
      {{EXCEPTION_FLT_DIVIDE_BY_ZERO, 0x10, 0, {}},
       "Floating point division by zero at address " + Hex(0x10)},
      {{EXCEPTION_FLT_INVALID_OPERATION, 0x10, 0, {}},
       "Invalid floating point operation at address " + Hex(0x10)},
      {{EXCEPTION_PRIV_INSTRUCTION, 0x10, 0, {}}, "Privileged instruction at address " + Hex(0x10)},
      {{0x0000ABCD, 0x10, 1, {7}}, "External exception 0000ABCD at address " + Hex(0x10)},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultMessage(c.fault), c.message);
}

}  // namespace
}  // namespace sorvandel
