/*
 * Tests pin down three pieces of ghost messaging: the SSTP SEND request text built from a message
 * record, how a raw reply buffer is cut to text and judged as accepted, and which listed ghost
 * process is picked for playback. The request tests compare whole strings, so any change in header
 * order, spacing or line endings fails them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ghost/SakuraProcess.h"
#include "ghost/SstpRequest.h"
#include "model/MessageItem.h"

namespace sorvandel {
namespace {

// The Sender line joins the record's IfGhost, its Channel parameter and the sender name with
// slashes, after two spaces. The IfGhost header carries the passed list "A,K", while
// X-Nuvelo-IfGhost carries the record's own ghost. 4294967295 is the largest 32-bit unsigned value
// and appears in full decimal.
TEST(SstpSendRequestTest, IsTheSendRequestByteForByte) {
  TMessageItem record(nullptr);
  record.IfGhost = "A";
  record.Params.Add("MID:7");
  record.Params.Add("Channel:ch");
  record.ScriptText = "\\h\\s0Hi\\e";
  EXPECT_EQ(BuildSstpSendRequest(record, "S", "A,K", 4294967295u),
            "SEND SSTP/1.4\r\n"
            "Charset: Shift_JIS\r\n"
            "Sender:  A/ch/S\r\n"
            "IfGhost: A,K\r\n"
            "Script: \\h\\s0Hi\\e\r\n"
            "HWnd: 4294967295\r\n"
            "X-Nuvelo-IfGhost: A\r\n"
            "\r\n");
}

// With no Channel parameter, the Sender keeps both slashes around an empty field. An empty ghost
// list still yields an "IfGhost: " line. The Japanese text appears exactly as given.
TEST(SstpSendRequestTest, ARecordWithoutChannelLeavesItsPlaceEmpty) {
  TMessageItem record(nullptr);
  record.IfGhost = "さくら";
  record.ScriptText = "\\0表示\\e";
  EXPECT_EQ(BuildSstpSendRequest(record, "Sorvandel", "", 66),
            "SEND SSTP/1.4\r\n"
            "Charset: Shift_JIS\r\n"
            "Sender:  さくら//Sorvandel\r\n"
            "IfGhost: \r\n"
            "Script: \\0表示\\e\r\n"
            "HWnd: 66\r\n"
            "X-Nuvelo-IfGhost: さくら\r\n"
            "\r\n");
}

// The size caps how much is read: 12 stops before " OK". A NUL at offset 8 ends the text before
// the size of 16 is reached. A null buffer gives empty text.
TEST(SstpReplyTest, TakesTheTextUpToItsNulWithinItsSize) {
  EXPECT_EQ(SstpReplyText("SSTP/1.4 200 OK\r\n", 17), "SSTP/1.4 200 OK\r\n");
  EXPECT_EQ(SstpReplyText("SSTP/1.4 200 OK\r\n", 12), "SSTP/1.4 200");
  EXPECT_EQ(SstpReplyText("SSTP/1.4\0 200 OK", 16), "SSTP/1.4");
  EXPECT_EQ(SstpReplyText(nullptr, 10), "");
}

// The reply must begin with exactly "SSTP/1.4 200 OK", case included. A leading space, another
// version or another status is refused.
TEST(SstpReplyTest, OnlyAnExactOkStatusIsAccepted) {
  struct Case {
    const char* reply;
    bool accepted;
  } cases[] = {
      {"SSTP/1.4 200 OK", true},
      {"SSTP/1.4 200 OK\r\nCharset: Shift_JIS\r\n\r\n", true},
      {"SSTP/1.4 200 OKAY", true},  // only the first 15 characters count
      {"sstp/1.4 200 ok", false},
      {"SSTP/1.4 200 Ok", false},
      {"SSTP/1.4 200 O", false},
      {"SSTP/1.4 204 No Content", false},
      {"SSTP/1.1 200 OK", false},
      {" SSTP/1.4 200 OK", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAcceptedSstpReply(c.reply), c.accepted) << c.reply;
}

// Processes are indexed in the order their keys first appear, so "b" is 0 and "a" is 1. Name
// matching is case-sensitive, so "a" falls back to the first process, like an unknown name. An
// empty list gives null.
TEST(PlaybackTargetTest, TheNamedGhostElseTheFirstElseNone) {
  TSakuraProcessList list;
  EXPECT_EQ(ChoosePlaybackTarget(list, "A"), nullptr);
  list.AddText(
      "b.hwnd\x01"
      "1\r\nb.name\x01"
      "B\r\na.hwnd\x01"
      "2\r\na.name\x01"
      "A\r\n",
      "Sakura", nullptr);
  EXPECT_EQ(ChoosePlaybackTarget(list, "A"), list.Processes(1));
  EXPECT_EQ(ChoosePlaybackTarget(list, "C"), list.Processes(0));
  EXPECT_EQ(ChoosePlaybackTarget(list, "a"), list.Processes(0));
  // A named ghost without a window is still the choice: nobody stands in.
  list.AddText(
      "n.name\x01"
      "N\r\n",
      "Sakura", nullptr);
  // N arrives third with no hwnd entry, so its HWnd reads 0.
  EXPECT_EQ(ChoosePlaybackTarget(list, "N"), list.Processes(2));
  EXPECT_EQ(list.Processes(2)->HWnd(), 0);
}

}  // namespace
}  // namespace sorvandel
