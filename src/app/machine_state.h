// The machine's state in the dump's words, for the dump (dump.cpp) at the end of a run and
// for the browser's test interface at any moment of one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// state.json: exit (null while the program runs), mode, clock_ms, cursor, cpuClass, scene
// and every PlayState field under its name in the code.
std::string StateJson(std::optional<int> exit_code);

// text as a JSON string, quotes and control characters escaped; text is UTF-8.
std::string JsonString(std::string_view text);

// The text screen's 25 rows as UTF-8, trailing blanks cut; code 0 shows as a blank, as on
// the screen (text.txt).
std::string TextScreen();

// The words the game draws in its pictures, which no text screen holds, as UTF-8 JSON for
// the page to say: {"scenes": [the scene menu's 18 names], "hallOfFame": [18 {name, score,
// scene}]}, as the game holds them now.
std::string PictureWordsJson();

}  // namespace app
