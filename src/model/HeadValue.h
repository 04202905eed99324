// The ordered key and value pairs of a text of "key: value" lines, as the
// service answers a vote or agree request.
#pragma once

#include <string>

#include "platform/Classes.h"
#include "platform/StringList.h"

namespace sorvandel {

class THeadValue : public TPersistent {
 public:
  THeadValue() = default;
  explicit THeadValue(const std::string& text) { SetText(text); }
  std::string ClassName() const override { return "THeadValue"; }

  // From another THeadValue: a copy of its pairs. Anything else fails with
  // the platform's assignment error.
  void Assign(const TPersistent* source) override;

  int Count() const { return FList.Count() / 2; }
  // Key and value of pair i; an index out of range raises the list-index
  // error for the entry asked for (2i or 2i + 1).
  std::string Names(int index) const;
  std::string ValueAt(int index) const;
  // The value of the first pair whose key equals `key` exactly, else empty.
  std::string Values(const std::string& key) const;
  // Drops all pairs and parses `text` into new ones.
  void SetText(const std::string& text);

 private:
  const std::string& Entry(long long index) const;

  TStringList FList;  // key of pair i at 2i, its value at 2i + 1
};

}  // namespace sorvandel
