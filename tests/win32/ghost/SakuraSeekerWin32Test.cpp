// The ghost detector against the stand-in ghost host: real named mutexes and
// file mappings of another process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "ghost/SakuraSeekerWin32.h"
#include "win32/ghost/GhostHostProcess.h"

namespace sorvandel {
namespace {

using test::GhostHost;
using test::GhostHostOptions;
using test::UniqueName;

// Whether another thread can take the named mutex at once, that is, whether
// nobody holds it (a mutex is recursive for the thread that holds it, so the
// test's own thread cannot tell).
bool MutexIsFree(const std::string& name) {
  // The helper thread writes this, and it is read only after join, so the join alone orders the
  // two.
  bool free = false;
  std::thread([&] {
    HANDLE m = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    // No mutex of that name exists, so the check reports it as not free.
    if (m == nullptr) return;
    // With a zero timeout the wait either takes the mutex at once or reports WAIT_TIMEOUT;
    // WAIT_ABANDONED also grants ownership, because its last owner ended while holding it.
    DWORD r = WaitForSingleObject(m, 0);
    free = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    // Releases what the probe just took, so the check leaves the mutex as it found it.
    if (free) ReleaseMutex(m);
    CloseHandle(m);
  }).join();
  return free;
}

// Passes only if Detect throws ESakuraSeekerError with exactly this message; an exception of any
// other type escapes to gtest and fails the test.
void ExpectDetectFails(TSakuraSeeker& seeker, const std::string& message) {
  try {
    seeker.Detect();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const ESakuraSeekerError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

struct EventCounts {
  int after = 0;
  int changed = 0;
};

void CountEvents(TSakuraSeeker& seeker, EventCounts& counts) {
  // Both handlers capture seeker and counts by reference, so both must outlive every Detect call
  // that follows.
  seeker.OnAfterDetection = [&](TObject* sender) {
    EXPECT_EQ(sender, &seeker);
    ++counts.after;
  };
  seeker.OnDetectResultChanged = [&](TObject*) { ++counts.changed; };
}

TEST(SakuraSeekerTest, StartsWithTheOneTargetSakura) {
  TSakuraSeeker seeker;
  EXPECT_EQ(seeker.FileMappingTarget(), TStringList{"Sakura"});
  EXPECT_TRUE(seeker.AutoDetect);
  EXPECT_EQ(seeker.Count(), 0);
  EXPECT_EQ(seeker.GetMutexName("Sakura"), "SakuraFMO");
}

TEST(SakuraSeekerTest, NoHostGivesNoEntriesAndNoError) {
  TSakuraSeeker seeker;
  EventCounts counts;
  CountEvents(seeker, counts);
  // A fresh unique name that no host has published, so there is no mapping to open.
  seeker.SetFileMappingTarget({UniqueName("none")});
  seeker.Detect();
  EXPECT_EQ(seeker.Count(), 0);
  EXPECT_EQ(counts.after, 1);
  EXPECT_EQ(counts.changed, 0);  // empty as before
}

TEST(SakuraSeekerTest, ReadsTheHostsGhostsAndTellsWhenTheTextChanges) {
  GhostHostOptions o;
  o.fmo = UniqueName("fmo");
  o.ghosts = {{"s0", "さくら", "うにゅう"}, {"s1", "B", "K"}};
  // Held through unique_ptr so that reset can end the host partway through the test.
  auto host = std::make_unique<GhostHost>(o);

  TSakuraSeeker seeker;
  EventCounts counts;
  CountEvents(seeker, counts);
  seeker.SetFileMappingTarget({o.fmo});
  seeker.Detect();
  ASSERT_EQ(seeker.Count(), 2);
  TSakuraProcess* sakura = seeker.Processes(0);
  EXPECT_EQ(sakura->Id, "s0");
  EXPECT_EQ(sakura->IfGhostName(), "さくら,うにゅう");
  EXPECT_EQ(sakura->FileMappingName, o.fmo);
  EXPECT_EQ(sakura->Seeker(), &seeker);
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(static_cast<std::intptr_t>(sakura->HWnd()))));
  EXPECT_EQ(seeker.ProcessByName("B"), seeker.Processes(1));
  // After Detect the seeker no longer holds the host's default mutex.
  EXPECT_TRUE(MutexIsFree(o.fmo + "FMO"));
  EXPECT_EQ(counts.changed, 1);

  seeker.Detect();
  EXPECT_EQ(seeker.Count(), 2);
  EXPECT_EQ(counts.changed, 1);  // the same text

  // The destructor terminates the host, and its mapping goes with it. The next Detect empties the
  // list (changed goes to 2), and after reaches 3, one for each Detect.
  host.reset();
  seeker.Detect();
  EXPECT_EQ(seeker.Count(), 0);
  EXPECT_EQ(counts.changed, 2);
  EXPECT_EQ(counts.after, 3);
}

TEST(SakuraSeekerTest, MergesTheEntriesOfAllTargetsInTheOrderOfTheirFirstLines) {
  GhostHostOptions first, second;
  first.fmo = UniqueName("first");
  first.lines = {
      "a.name\x01"
      "A",
      "b.name\x01"
      "B"};
  second.fmo = UniqueName("second");
  second.lines = {
      "c.name\x01"
      "C",
      "b.keroname\x01"
      "K"};
  // The first host publishes a and b; the second publishes c plus a keroname for b. The merge
  // yields a, b, c: b keeps the first host's mapping name and gains K from the second, and the
  // second read of first.fmo adds nothing.
  GhostHost host1(first), host2(second);

  TSakuraSeeker seeker;
  // A target listed twice is read twice; nothing is lost or doubled.
  seeker.SetFileMappingTarget({first.fmo, UniqueName("absent"), second.fmo, first.fmo});
  seeker.Detect();
  ASSERT_EQ(seeker.Count(), 3);
  EXPECT_EQ(seeker.Processes(0)->Id, "a");
  EXPECT_EQ(seeker.Processes(1)->IfGhostName(), "B,K");
  EXPECT_EQ(seeker.Processes(1)->FileMappingName, first.fmo);
  EXPECT_EQ(seeker.Processes(2)->FileMappingName, second.fmo);
}

TEST(SakuraSeekerTest, AMutexAbandonedByAnEndedHostIsTakenAsAcquired) {
  GhostHostOptions o;
  o.fmo = UniqueName("fmo");
  o.ghosts = {{"s0", "A", "K"}};
  GhostHost host(o);
  // A second host process takes the mutex and ends holding it.
  GhostHostOptions quitter;
  quitter.fmo = o.fmo;
  // This host takes the "<fmo>FMO" mutex of the same object and exits while holding it.
  quitter.abandon = true;
  GhostHost abandoning(quitter);
  // The quitter must have ended before Detect, so that the mutex is abandoned rather than held.
  ASSERT_TRUE(abandoning.WaitForExit(10000));

  TSakuraSeeker seeker;
  seeker.SetFileMappingTarget({o.fmo});
  seeker.Detect();
  ASSERT_EQ(seeker.Count(), 1);
  EXPECT_EQ(seeker.Processes(0)->Name(), "A");
  // Detect took the abandoned mutex and released it again.
  EXPECT_TRUE(MutexIsFree(o.fmo + "FMO"));
}

TEST(SakuraSeekerTest, AMutexHeldPastTheWaitTimesOutAndKeepsWhatWasReadBefore) {
  GhostHostOptions good, held;
  good.fmo = UniqueName("good");
  good.ghosts = {{"g", "G", "K"}};
  held.fmo = UniqueName("held");
  held.mutex = UniqueName("guard");
  held.ghosts = {{"h", "H", "K"}};
  // The held host keeps its own guard mutex for 60 s, well past the seeker's wait.
  held.hold_ms = 60000;
  GhostHost good_host(good), held_host(held);

  TSakuraSeeker seeker;
  EventCounts counts;
  CountEvents(seeker, counts);
  seeker.SetFileMappingTarget({good.fmo, held.fmo});
  // Under the default name ("<object>FMO") nobody holds the mutex.
  seeker.Detect();
  EXPECT_EQ(seeker.Count(), 2);
  EXPECT_EQ(counts.changed, 1);

  // Under the host's own mutex, as the event names it, the wait times out.
  seeker.OnGetMutexName = [&](TObject*, std::string& name) {
    // Only the held object is mapped to the guard mutex; every other object keeps the
    // "<object>FMO" form.
    name = name == held.fmo ? held.mutex : name + "FMO";
  };
  const ULONGLONG start = GetTickCount64();
  ExpectDetectFails(seeker, "Mutex同期タイムアウト");
  // The elapsed time shows the seeker waited close to three seconds before giving up.
  EXPECT_GE(GetTickCount64() - start, 2900u);
  // The good host's entry from this Detect survives, neither event fires on the failed call, and
  // changed stays at 1 from the first Detect.
  ASSERT_EQ(seeker.Count(), 1);
  EXPECT_EQ(seeker.Processes(0)->Name(), "G");
  EXPECT_EQ(counts.after, 1);
  EXPECT_EQ(counts.changed, 1);
}

TEST(SakuraSeekerTest, ATextLongerThanItsDeclaredSizeFailsAfterLettingEverythingGo) {
  // "a.name", 0x01, "A", CR LF: 10 bytes.
  const std::string line =
      "a.name\x01"
      "A";
  struct Case {
    long long declared;
    bool accepted;
  } cases[] = {{10, true}, {9, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    GhostHostOptions o;
    o.fmo = UniqueName("fmo");
    o.lines = {line};
    o.declared = c.declared;
    o.declared_set = true;
    GhostHost host(o);
    TSakuraSeeker seeker;
    seeker.SetFileMappingTarget({o.fmo});
    if (c.accepted) {
      seeker.Detect();
      EXPECT_EQ(seeker.Count(), 1);
    } else {
      ExpectDetectFails(seeker, "FMOを取得できませんでした");
      EXPECT_EQ(seeker.Count(), 0);
    }
    // The mutex is released whether Detect succeeded or threw.
    EXPECT_TRUE(MutexIsFree(o.fmo + "FMO"));
  }
}

TEST(SakuraSeekerTest, AViewWithoutNulFailsWithoutReadingPastItsEnd) {
  GhostHostOptions o;
  o.fmo = UniqueName("fmo");
  o.lines = {
      "a.name\x01"
      "A"};
  o.size = 4096;  // exactly one page: the byte after it is not mapped
  o.nonul = true;
  GhostHost host(o);
  TSakuraSeeker seeker;
  seeker.SetFileMappingTarget({o.fmo});
  ExpectDetectFails(seeker, "FMOを取得できませんでした");
  EXPECT_TRUE(MutexIsFree(o.fmo + "FMO"));
}

TEST(SakuraSeekerTest, MutexesAreCachedByNameRegardlessOfCase) {
  TSakuraSeeker seeker;
  const std::string name = UniqueName("Guard");
  std::string upper = name;
  // The cast to unsigned char keeps toupper defined for bytes above 0x7F.
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  HANDLE first = seeker.GetMutex(name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(seeker.GetMutex(upper), first);
  EXPECT_EQ(seeker.GetMutex(name), first);
}

TEST(SakuraSeekerTest, AMutexThatCannotBeMadeFailsAndIsTriedAgainNextTime) {
  // A name that an event already has cannot name a mutex.
  const std::string name = UniqueName("taken");
  // An event holding the name makes creating a mutex under that name fail.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  TSakuraSeeker seeker;
  seeker.SetFileMappingTarget({UniqueName("fmo")});
  seeker.OnGetMutexName = [&](TObject*, std::string& n) { n = name; };
  ExpectDetectFails(seeker, "Mutexハンドルを取得できませんでした");
  // The failure is not cached: GetMutex still returns null while the event holds the name.
  EXPECT_EQ(seeker.GetMutex(name), nullptr);
  CloseHandle(event);
  // Not cached: once the name is free the mutex is made.
  EXPECT_NE(seeker.GetMutex(name), nullptr);
  // The mutex can now be made and no host exists, so Detect completes without throwing.
  seeker.Detect();
}

TEST(SakuraSeekerTest, DetectsOnlyOnceLoaded) {
  GhostHostOptions o;
  o.fmo = UniqueName("fmo");
  o.ghosts = {{"s0", "A", "K"}};
  GhostHost host(o);
  TSakuraSeeker seeker;
  seeker.SetFileMappingTarget({o.fmo});
  // Between BeginLoading and Loaded, Detect does nothing. Loaded then detects once if AutoDetect
  // is set, and not at all for `manual`.
  seeker.BeginLoading();
  seeker.Detect();
  EXPECT_EQ(seeker.Count(), 0);
  seeker.Loaded();
  EXPECT_EQ(seeker.Count(), 1);

  TSakuraSeeker manual;
  manual.AutoDetect = false;
  manual.SetFileMappingTarget({o.fmo});
  manual.BeginLoading();
  manual.Loaded();
  EXPECT_EQ(manual.Count(), 0);
}

}  // namespace
}  // namespace sorvandel
