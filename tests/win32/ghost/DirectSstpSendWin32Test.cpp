// The playback sender end to end: records played on the stand-in ghost host,
// which answers to the sender's reply window as each test tells it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ghost/DirectSstpSendWin32.h"
#include "model/MessageItem.h"
#include "win32/ghost/GhostHostProcess.h"

namespace sorvandel {
namespace {

using test::GhostHost;
using test::GhostHostOptions;
using test::PumpFor;
using test::PumpUntil;
using test::ReceivedRequest;
using test::UniqueName;

std::vector<std::string> GhostIds(const std::vector<ReceivedRequest>& requests) {
  std::vector<std::string> ids;
  for (const auto& r : requests) ids.push_back(r.ghost_id);
  return ids;
}

// The value of a request's header line, empty when it has none.
std::string Header(const std::string& request, const std::string& key) {
  const std::string start = "\r\n" + key + ": ";
  std::size_t at = request.find(start);
  if (at == std::string::npos) return std::string();
  at += start.size();
  return request.substr(at, request.find("\r\n", at) - at);
}

class DirectSstpTest : public ::testing::Test {
 protected:
  DirectSstpTest() : fmo_(UniqueName("fmo")), names_{fmo_} {}

  void StartSender() {
    sender_ = std::make_unique<TDirectSSTP>(false, names_);
    sender_->SenderName = "S";
  }

  TMessageItem* Record(const std::string& ghost, const char* channel = "ch",
                       const std::string& script = "\\h\\s0Hi\\e") {
    auto* record = new TMessageItem(&records_);
    record->IfGhost = ghost;
    if (channel != nullptr) record->Params.Add(std::string("Channel:") + channel);
    record->ScriptText = script;
    return record;
  }

  void Play(TMessageItem* record) { sender_->AddMessage(record); }

  GhostHostOptions Host(std::vector<test::StandInGhost> ghosts) {
    GhostHostOptions o;
    o.fmo = fmo_;
    o.ghosts = std::move(ghosts);
    return o;
  }

  bool QueueEmpties() {
    return PumpUntil([&] { return sender_->QueueCount() == 0; });
  }

  const std::string fmo_;
  TStringList names_;
  TComponent records_{nullptr};  // the records outlive the sender
  std::unique_ptr<TDirectSSTP> sender_;
};

TEST_F(DirectSstpTest, SendsToTheGhostOfTheRecordsNameElseToTheFirstListed) {
  GhostHost host(Host({{"b", "B", "KB"}, {"a", "A", "KA"}}));
  StartSender();
  Play(Record("A"));
  Play(Record("C"));
  ASSERT_TRUE(QueueEmpties());
  auto requests = host.Requests();
  EXPECT_EQ(GhostIds(requests), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Header(requests[0].bytes, "IfGhost"), "A,KA");
  EXPECT_EQ(Header(requests[1].bytes, "IfGhost"), "B,KB");
  EXPECT_EQ(Header(requests[1].bytes, "X-Nuvelo-IfGhost"), "C");
}

TEST_F(DirectSstpTest, TheRequestIsSentByteForByteWithItsCopyDataFields) {
  GhostHost host(Host({{"a", "A", "K"}, {"s", "さくら", "うにゅう"}}));
  StartSender();
  Play(Record("A"));
  Play(Record("さくら", nullptr, "\\0表示\\e"));
  ASSERT_TRUE(QueueEmpties());
  auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto reply = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(sender_->ReplyWindow()));
  const std::string hwnd = std::to_string(reply);
  EXPECT_EQ(requests[0].bytes,
            "SEND SSTP/1.4\r\nCharset: Shift_JIS\r\nSender:  A/ch/S\r\nIfGhost: A,K\r\n"
            "Script: \\h\\s0Hi\\e\r\nHWnd: " +
                hwnd + "\r\nX-Nuvelo-IfGhost: A\r\n\r\n");
  EXPECT_EQ(requests[1].bytes,
            "SEND SSTP/1.4\r\nCharset: Shift_JIS\r\nSender:  さくら//S\r\nIfGhost: さくら,うにゅう\r\n"
            "Script: \\0表示\\e\r\nHWnd: " +
                hwnd + "\r\nX-Nuvelo-IfGhost: さくら\r\n\r\n");
  for (const auto& r : requests) {
    EXPECT_EQ(r.dw_data, 9801u);
    EXPECT_EQ(r.wparam, reply);
  }
  EXPECT_EQ(sender_->LastReplyText(), "SSTP/1.4 200 OK\r\nCharset: Shift_JIS\r\n\r\n");
}

TEST_F(DirectSstpTest, ARecordIsSentAgainUntilAcceptedAndTheOnesBehindItWait) {
  GhostHost host(Host(
      {{"a", "A", "K", "SSTP/1.4 400 Bad Request|SSTP/1.4 512 Invisible|SSTP/1.4 200 OK"}, {"b", "B", "K"}}));
  StartSender();
  TMessageItem* first = Record("A");
  Play(first);
  Play(Record("B"));
  ASSERT_TRUE(QueueEmpties());
  EXPECT_EQ(GhostIds(host.Requests()), (std::vector<std::string>{"a", "a", "a", "b"}));
  // Taken off the queue, not freed: it still belongs to its owner.
  EXPECT_EQ(first->Owner(), &records_);
}

TEST_F(DirectSstpTest, ARecordNotAcceptedStaysAtTheHead) {
  // A reply in the wrong case, a short one, and none at all.
  for (const char* replies : {"sstp/1.4 200 ok", "SSTP/1.4 200 O", "-"}) {
    SCOPED_TRACE(replies);
    GhostHost host(Host({{"a", "A", "K", replies}, {"b", "B", "K"}}));
    StartSender();
    Play(Record("A"));
    Play(Record("B"));
    ASSERT_TRUE(PumpUntil([&] { return host.Requests().size() >= 3; }));
    EXPECT_EQ(GhostIds(host.Requests()), std::vector<std::string>(host.Requests().size(), "a"));
    EXPECT_EQ(sender_->QueueCount(), 2u);
    sender_.reset();
  }
}

TEST_F(DirectSstpTest, WithoutAGhostHostNothingIsSentUntilOneStarts) {
  StartSender();
  Play(Record("A"));
  Play(Record("B"));
  PumpFor(500);
  EXPECT_EQ(sender_->QueueCount(), 2u);
  // The host that starts later is found, and the records go in their order.
  GhostHost host(Host({{"b", "B", "K"}, {"a", "A", "K"}}));
  ASSERT_TRUE(QueueEmpties());
  EXPECT_EQ(GhostIds(host.Requests()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DirectSstpTest, AGhostListedWithoutAWindowGetsNothingAndNobodyElseDoes) {
  test::StandInGhost windowless{"a", "A", "K"};
  windowless.window = false;
  GhostHost host(Host({{"b", "B", "K"}, windowless}));
  StartSender();
  Play(Record("A"));
  Play(Record("B"));
  PumpFor(600);
  EXPECT_TRUE(host.Requests().empty());
  EXPECT_EQ(sender_->QueueCount(), 2u);
}

TEST_F(DirectSstpTest, AFaultyHostEndsOnlyThePassAndTheNamesAreReadBeforeEverySend) {
  GhostHostOptions oversized = Host({{"x", "A", "K"}});
  oversized.declared = 3;
  oversized.declared_set = true;
  GhostHost bad(oversized);
  GhostHostOptions fine = Host({{"a", "A", "K"}});
  fine.fmo = UniqueName("fine");
  GhostHost good(fine);

  StartSender();
  Play(Record("A"));
  PumpFor(500);
  EXPECT_TRUE(bad.Requests().empty());
  EXPECT_EQ(sender_->QueueCount(), 1u);
  // The main window's names changed: the next pass reads the good host.
  names_ = TStringList{fine.fmo};
  ASSERT_TRUE(QueueEmpties());
  EXPECT_EQ(GhostIds(good.Requests()), std::vector<std::string>{"a"});
}

TEST_F(DirectSstpTest, AMutexTimeOutEndsThePassAndTheRecordGoesOnceTheHostLetsGo) {
  GhostHostOptions o = Host({{"a", "A", "K"}});
  o.hold_ms = 3500;  // one pass times out, a later one gets through
  GhostHost host(o);
  StartSender();
  Play(Record("A"));
  ASSERT_TRUE(QueueEmpties());
  EXPECT_EQ(GhostIds(host.Requests()), std::vector<std::string>{"a"});
}

TEST_F(DirectSstpTest, AReplyTakesOnlyTheHeadRecordAndNoneChangesAnEmptyQueue) {
  StartSender();
  auto reply = [&](const std::string& text) {
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    SendMessageW(sender_->ReplyWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  };
  reply("SSTP/1.4 200 OK");
  EXPECT_EQ(sender_->LastReplyText(), "SSTP/1.4 200 OK");
  Play(Record("A"));
  Play(Record("B"));
  reply("SSTP/1.4 200 OK\r\n");
  EXPECT_EQ(sender_->QueueCount(), 1u);
  reply("SSTP/1.4 204 No Content");
  EXPECT_EQ(sender_->QueueCount(), 1u);
  EXPECT_EQ(sender_->LastReplyText(), "SSTP/1.4 204 No Content");
}

TEST_F(DirectSstpTest, ShutDownFinishesThePassWhoseSynchronisedCallIsWaiting) {
  GhostHost host(Host({{"a", "A", "K"}}));
  StartSender();
  Play(Record("A"));
  // Not serving messages: the pass that begins now waits in its
  // synchronised call until the shut-down serves it.
  Sleep(400);
  EXPECT_TRUE(host.Requests().empty());
  sender_.reset();
  // That pass ran to its end, its reply served meanwhile; no other began.
  EXPECT_EQ(GhostIds(host.Requests()), std::vector<std::string>{"a"});
}

TEST_F(DirectSstpTest, ShutDownWithRecordsWaitingForNoGhostEndsTheSender) {
  StartSender();
  Play(Record("A"));
  Play(Record("B"));
  PumpFor(250);
  sender_.reset();  // returns: a hang here is the fault
}

}  // namespace
}  // namespace sorvandel
