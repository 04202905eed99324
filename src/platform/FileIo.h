// Whole-file reads and writes by path. Paths are Shift_JIS byte strings; the
// Windows build opens them through the wide API so that a Japanese directory
// works whatever the user's locale.
#pragma once

#include <string>

namespace sorvandel {

// The file's bytes; EFOpenError "ファイル %s は開けません" when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Creates or replaces the file; EFCreateError "ファイル %s を作成できません"
// when it cannot be created or fully written. A file that was opened but not
// written whole (a full disk) is removed: nothing stays behind cut, which a
// reader would take for whole. A file that could not be opened is left as
// it was.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// For a file the user owns: the bytes go into a new file beside it, which
// then takes its place whole, so that the file is always either the old one
// or the new one, even when the disk fills or the program is killed. A file
// that was there keeps its attributes; a read-only one refuses the write.
// EFCreateError as above; the old file is then as it was and the new one is
// gone, or, should the old one have gone from under the name meanwhile, the
// new one is left beside it rather than lost.
void ReplaceFileBytes(const std::string& path, const std::string& bytes);

// A file is there (not a folder).
bool FileExists(const std::string& path);
// Something is there: a file, a folder or anything else of that name, or
// the system cannot tell. False only when the system says there is nothing
// (the name, or a folder on its way, is missing), so that a caller never
// takes what it could not look at for a missing file.
bool PathExists(const std::string& path);

// The separator the system's paths use ("\" on Windows, "/" elsewhere).
char PathSeparator();

// The directory part of a path with its trailing delimiter: everything up to
// and including the last "\", "/" or ":" (Windows takes either slash, and a
// drive's colon ends a directory too); empty when there is none. A second
// byte 0x5C of a Shift_JIS character (as in "ソ") is no backslash.
std::string ExtractFilePath(const std::string& path);

std::string OpenErrorText(const std::string& path);
std::string CreateErrorText(const std::string& path);

}  // namespace sorvandel
