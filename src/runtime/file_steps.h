// Whole-file steps for the game's writers: the score table's save writes its new table
// beside the old one and then puts it in place, or removes it when the save failed.
#pragma once

#include <string_view>

namespace runtime {

// Puts the file from in the place of to in one step, its bytes on the disk first; to is the
// old file until then. A failure stops the program with the failure report and the DOS code
// (5 when to is read-only or the directory may not be written), naming to.
void ReplaceFile(std::string_view from, std::string_view to);

// Removes the file if it is there; nothing stops, since a leftover is removed at the next start.
void DeleteFile(std::string_view name);

// Runs the steps that write the file name; when the program stops in the middle of them (a
// failed write stops it, with the exit chain run and the files closed), the half-written
// file is removed before the stop goes on. A plain function, not a std::function: the
// browser build's waits cannot unwind through the standard library, which it leaves out of
// Asyncify's instrumenting, and the steps may wait.
void WriteOrRemove(std::string_view name, void (*steps)());

}  // namespace runtime
