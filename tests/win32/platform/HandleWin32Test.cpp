// The owners of handles and COM objects: each closes what it holds once,
// hands it on when moved, lets it go without closing on Release, and takes
// the failure value of the call that makes it for none.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <utility>

#include "platform/ComWin32.h"

namespace sorvandel {
namespace {

bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != 0;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(HandleTest, AHandleIsClosedOnceByItsLastOwner) {
  HANDLE raw = NewEvent();
  ASSERT_NE(raw, nullptr);
  {
    ScopedHandle first(raw);
    ScopedHandle second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), raw);
    ScopedHandle third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  // Assigning another closes the one held before.
  HANDLE a = NewEvent(), b = NewEvent();
  ScopedHandle owner(a);
  owner = ScopedHandle(b);
  EXPECT_FALSE(IsOpen(a));
  EXPECT_TRUE(IsOpen(b));
  owner.Reset();
  EXPECT_FALSE(IsOpen(b));
}

TEST(HandleTest, ReleaseGivesTheHandleUpOpen) {
  HANDLE raw = NewEvent();
  {
    ScopedHandle owner(raw);
    EXPECT_EQ(owner.Release(), raw);
    EXPECT_FALSE(owner.Valid());
  }
  EXPECT_TRUE(IsOpen(raw));
  CloseHandle(raw);
}

TEST(HandleTest, TheFailureValuesAreNone) {
  // CreateFile fails with INVALID_HANDLE_VALUE, most other calls with 0.
  EXPECT_FALSE(ScopedHandle(INVALID_HANDLE_VALUE).Valid());
  EXPECT_FALSE(ScopedHandle(nullptr).Valid());
  // FindFirstFile fails with INVALID_HANDLE_VALUE, and a search that is
  // none holds it.
  EXPECT_FALSE(ScopedFind(INVALID_HANDLE_VALUE).Valid());
  EXPECT_EQ(ScopedFind().Get(), INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAW found;
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  ScopedFind search(FindFirstFileW(self, &found));
  ASSERT_TRUE(search.Valid());
  ScopedFind moved(std::move(search));
  EXPECT_EQ(search.Get(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(moved.Valid());
}

TEST(HandleTest, AMutexLockReleasesTheMutexAndKeepsTheHandle) {
  ScopedHandle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  ASSERT_TRUE(mutex.Valid());
  auto taken_elsewhere = [&] {
    DWORD result = 0;
    std::thread other([&] {
      result = WaitForSingleObject(mutex.Get(), 0);
      if (result == WAIT_OBJECT_0) ReleaseMutex(mutex.Get());
    });
    other.join();
    return result == WAIT_OBJECT_0;
  };
  {
    ASSERT_EQ(WaitForSingleObject(mutex.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    ScopedMutexLock lock(mutex.Get());
    EXPECT_FALSE(taken_elsewhere());
  }
  EXPECT_TRUE(taken_elsewhere());
  EXPECT_TRUE(IsOpen(mutex.Get()));
}

TEST(HandleTest, ASelectedObjectIsSelectedOutBeforeItsDcGoes) {
  ScopedWindowDc screen;
  ScopedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 4, 4));
  ASSERT_NE(bitmap.Get(), nullptr);
  ScopedDc dc(CreateCompatibleDC(screen.Get()));
  ASSERT_TRUE(dc.Valid());
  const HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_BITMAP);
  {
    ScopedSelectObject selected(dc.Get(), bitmap.Get());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), before);
}

// An object that counts its references.
class TCounted : public IUnknown {
 public:
  ULONG References = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }
};

TEST(HandleTest, AComPointerReleasesOnceAndDropsTheOldOneBeforeAnOut) {
  TCounted a, b;
  {
    ComPtr<IUnknown> first;
    *first.Out() = &a;
    ComPtr<IUnknown> second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(a.References, 1u);
    // A call that writes a new pointer: the one held before goes first.
    *second.OutVoid() = &b;
    EXPECT_EQ(a.References, 0u);
    EXPECT_EQ(second.Get(), &b);
  }
  EXPECT_EQ(b.References, 0u);
}

TEST(HandleTest, OleIsUninitializedOnlyWhenItsStartSucceeded) {
  bool fresh = false, in_multithreaded = true;
  HRESULT after = E_FAIL;
  std::thread([&] {
    ScopedOleInitialize ole;
    fresh = ole.Initialized();
  }).join();
  std::thread([&] {
    // A thread in the multithreaded apartment cannot take OLE; its own
    // initialization must outlive the failed start.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      ScopedOleInitialize ole;
      in_multithreaded = ole.Initialized();
    }
    after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
    CoUninitialize();
  }).join();
  EXPECT_TRUE(fresh);
  EXPECT_FALSE(in_multithreaded);
  EXPECT_EQ(after, S_FALSE);
}

}  // namespace
}  // namespace sorvandel
