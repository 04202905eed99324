// What the fuzz targets share: the shipped pattern lists, a scratch
// directory of this process, and the checks that stop a run.
#pragma once

#include <cstddef>
#include <string>

#include "platform/StringList.h"

namespace sorvandel::fuzz {

const TStringList& ShippedTagPatterns();
const TStringList& ShippedMetaPatterns();

// A directory of this process below the system's temporary directory,
// ending with "/"; made once, emptied by Clean().
const std::string& ScratchDir();
void CleanScratchDir();

// Where `text` first holds a lead byte that no second byte follows; npos
// when nowhere. A browser that pairs such a byte with the next one anyway
// takes a quote or a "<" after it into a character.
std::size_t FindLoneLeadByte(const std::string& text);

// A broken invariant: prints what and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const std::string& detail = std::string());
inline void Check(bool ok, const char* what, const std::string& detail = std::string()) {
  if (!ok) Fail(what, detail);
}

}  // namespace sorvandel::fuzz
