// What the fuzz targets share: the shipped pattern lists, a scratch
// directory of this process, and the checks that stop a run.
#pragma once

#include <string>

#include "platform/StringList.h"

namespace sorvandel::fuzz {

const TStringList& ShippedTagPatterns();
const TStringList& ShippedMetaPatterns();

// A directory of this process below the system's temporary directory,
// ending with "/"; made once, emptied by Clean().
const std::string& ScratchDir();
void CleanScratchDir();

// A broken invariant: prints what and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const std::string& detail = std::string());
inline void Check(bool ok, const char* what, const std::string& detail = std::string()) {
  if (!ok) Fail(what, detail);
}

}  // namespace sorvandel::fuzz
