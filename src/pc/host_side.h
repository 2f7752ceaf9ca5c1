// The stand-in PC as the hosts see it: every name of pc/ that a host (src/hosts/) or a
// library the hosts share (src/host/) may use, and only those. A host keeps the display and
// the keyboard's own rules inside pc/ and reads the display through host/render's snapshot;
// what it needs beyond that is listed here, so the other side of the door is written down.
// The IncludeLayers tests check that no host uses a name of pc:: that is missing here: a new
// one is added here first, with the reason it is needed.
#pragma once

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/font.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/os_files.h"
#include "pc/process.h"
#include "pc/screen.h"
#include "pc/vga.h"

namespace pc::host_side {

// Time: a real-time host ties the clock to real time, a headless one moves it to what is
// due; a replay counts frames by the delays.
using pc::clock::AdvanceTo;
using pc::clock::DelayCount;
using pc::clock::NowMs;

// The keyboard: a key's two codes, and whether the game has something to read. Keys go in
// only through the door (host::TypeKey, host::TypeBreak).
using pc::keyboard::BreakPending;
using pc::keyboard::Empty;
using pc::keyboard::Full;
using pc::keyboard::Key;
using pc::keyboard::ScanCodeOf;

// Typed text and key scripts are UTF-8; the PC's characters are code page 437.
using pc::DecodeUtf8;
using pc::UnicodeToCp437;
using pc::Utf8Char;
using pc::Utf8ToCp437;

// The display, for host/render, which hands it to the hosts as a snapshot; and the window's
// drawing of what changed since its last frame, cell by cell and row by row.
using pc::Byte;
using pc::FontOffset;
using pc::FontSegment;
using pc::Linear;
using pc::memory;
using pc::TextSegment;
using pc::VgaSegment;
using pc::vga::Cursor;
using pc::vga::Dac;
using pc::vga::DacTo8Bit;
using pc::vga::GetCursor;
using pc::vga::GraphicsHeight;
using pc::vga::GraphicsMode;
using pc::vga::GraphicsWidth;
using pc::vga::Mode;
using pc::vga::TextColours;
using pc::vga::TextColumns;
using pc::vga::TextRows;

// Which screen the game is at, for what a host offers beside the game (its keys, its words);
// and the PC's 8x8 font, for the words a host draws over the picture (render/overlay.h).
using pc::Font8x8;
using pc::screen::Current;
using pc::screen::Name;
using pc::screen::Screen;

// The host's own files (screenshots, the window's icon) by the file layer's one seam between
// UTF-8 text and the system's paths, and the local time a screenshot is named by.
using pc::os_files::LocalTime;
using pc::os_files::PathOf;
using pc::os_files::Utf8Of;
// The window's look for a graphics card: whether a render node can be opened.
using pc::os_files::Access;
using pc::os_files::Creation;
using pc::os_files::File;
using pc::os_files::Open;

// The end of the process: a closed window or a finished script ends it; while it ends, its
// exit routines may still write and wait.
using pc::Ending;
using pc::Terminate;

}  // namespace pc::host_side
