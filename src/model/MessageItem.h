// One message of the log: the ghost it was written for, its header lines
// ("MID:12", "Channel:ch"...), its Sakura Script and its post time.
#pragma once

#include <string>
#include <string_view>

#include "platform/Classes.h"
#include "platform/DateTime.h"
#include "platform/StringList.h"

namespace sorvandel {

class TMessageItem : public TComponent {
 public:
  explicit TMessageItem(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TMessageItem"; }

  std::string IfGhost;
  TStringList Params;  // key, ":" and value, nothing between them
  std::string ScriptText;
  TDateTime DateTime = 0.0;

  // The value of the first header line whose key equals `key` exactly; empty
  // when no line does.
  std::string GetParameter(const std::string& key) const;
  // The same value as a view into its header line, valid while the line is.
  std::string_view ParameterValue(std::string_view key) const;
};

}  // namespace sorvandel
