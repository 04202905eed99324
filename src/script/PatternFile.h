// Reads a tag or meta pattern file ("tagpat.txt", "metapat.txt"): one
// pattern a line, bytes unconverted, nothing trimmed, empty lines kept.
#pragma once

#include <string>

#include "platform/StringList.h"

namespace sorvandel {

// Lines cut at CR LF, LF or CR; a NUL ends the text. Raises EFOpenError
// "ファイル %s は開けません" when the file cannot be read.
TStringList LoadPatternFile(const std::string& path);

}  // namespace sorvandel
