// What one pass of the playback sender decides without the system: the
// ghost that gets a record, the SSTP 1.4 SEND request it is sent, and whether
// a ghost's reply took it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvandel {

class TMessageItem;
class TSakuraProcess;
class TSakuraProcessList;

// The "dwData" of the request's WM_COPYDATA.
constexpr std::uintptr_t kSstpCopyDataId = 9801;

// The entry named like the record's ghost, else the first entry, else none.
// A named entry without a usable window is still the choice.
const TSakuraProcess* ChoosePlaybackTarget(const TSakuraProcessList& processes, const std::string& ghost);

// The SEND request for `record`, every line ended by CR LF and the last one
// empty. `if_ghost_name` is the target's "name,keroname" (empty without a
// target); `reply_window` is the window the ghost answers to.
std::string BuildSstpSendRequest(const TMessageItem& record, const std::string& sender_name,
                                 const std::string& if_ghost_name, std::uint32_t reply_window);

// A reply's text: its bytes up to the first NUL, at most `size` of them.
std::string SstpReplyText(const void* data, std::size_t size);

// Whether the reply says the ghost took the script: its first 15 characters
// are "SSTP/1.4 200 OK", case and all.
bool IsAcceptedSstpReply(const std::string& reply);

}  // namespace sorvandel
