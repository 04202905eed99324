#include "ghost/PlayLink.h"

#include "model/MessageItem.h"
#include "platform/Mbcs.h"
#include "platform/Url.h"

namespace sorvandel {

std::string PlainPlayUrl(const TMessageItem& record) {
  // Each field followed by ",": the prefix is single-byte text without a
  // break, so the replacement reads the fields' bytes as it would after it.
  TStringList fields{record.IfGhost, record.GetParameter("Channel"), record.ScriptText};
  return kPlayUrlPrefix + ReplaceAllChars(fields.Text(), "\r\n", ",");
}

TMessageItem* ReadPlayUrl(const std::string& url, TComponent* owner) {
  std::string text = ReplaceFirstChars(UrlDecode(url), kPlayUrlPrefix, "");
  text = ReplaceAllChars(text, ",", "\r\n");
  text = ReplaceAllChars(text, "/", "\\");
  TStringList lines;
  lines.SetText(text);
  // Read both fields before the record is made, so a bad link leaves none.
  const std::string& ghost = lines.Strings(0);
  const std::string& channel = lines.Strings(1);
  std::string script;
  for (int i = 2; i < lines.Count(); ++i) script += lines[i] + ".";
  auto* record = new TMessageItem(owner);
  record->IfGhost = ghost;
  record->Params.Add("Channel:" + channel);
  record->ScriptText = ReplaceAllChars(script, "\\e.", "");
  return record;
}

}  // namespace sorvandel
