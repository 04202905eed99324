#include "ghost/SstpRequest.h"

#include <cstring>

#include "ghost/SakuraProcess.h"
#include "model/MessageItem.h"

namespace sorvandel {

const TSakuraProcess* ChoosePlaybackTarget(const TSakuraProcessList& processes, const std::string& ghost) {
  if (const TSakuraProcess* named = processes.ProcessByName(ghost)) return named;
  if (processes.Count() > 0) return processes.Processes(0);
  return nullptr;
}

std::string BuildSstpSendRequest(const TMessageItem& record, const std::string& sender_name,
                                 const std::string& if_ghost_name, std::uint32_t reply_window) {
  std::string request = "SEND SSTP/1.4\r\n";
  request += "Charset: Shift_JIS\r\n";
  request += "Sender:  " + record.IfGhost + "/" + record.GetParameter("Channel") + "/" + sender_name + "\r\n";
  request += "IfGhost: " + if_ghost_name + "\r\n";
  request += "Script: " + record.ScriptText + "\r\n";
  request += "HWnd: " + std::to_string(reply_window) + "\r\n";
  request += "X-Nuvelo-IfGhost: " + record.IfGhost + "\r\n";
  request += "\r\n";
  return request;
}

std::string SstpReplyText(const void* data, std::size_t size) {
  if (data == nullptr) return std::string();
  const auto* bytes = static_cast<const char*>(data);
  const void* nul = std::memchr(bytes, 0, size);
  return std::string(bytes,
                     nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size);
}

bool IsAcceptedSstpReply(const std::string& reply) { return reply.compare(0, 15, "SSTP/1.4 200 OK") == 0; }

}  // namespace sorvandel
