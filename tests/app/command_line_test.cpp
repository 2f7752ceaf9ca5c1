/*
 * Runs the built program with chosen argument lists and checks what a caller sees of it: the exit
 * code, standard output and standard error. Each RunWyrmbit call is one run and hands the three
 * back in a RunResult. Cases that differ only in their arguments stand in tables, and the loop
 * below a table puts the arguments or the expected text into its failure messages. The manual page
 * is held against the output of --help, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, BadOptionsAndValuesGiveAReasonAndTheUsage) {
  // A directory that exists, for the rows that pass a good --data. The name "missing" under it is
  // never created, which serves the row for an absent directory.
  ScratchDir data;
  const std::string dir = data.path().string();
  const struct {
    std::vector<std::string> args;
    // Looked for as a part of the message, so a row may give just its telling words, as "not both"
    // does.
    const char* reason;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--link", "a.txt", "--headless"}, "--link FILE takes no other option"},
      {{"--verify", "#g=x", "--dump", dir}, "--verify takes no option but --data DIR"},
      {{"--link", "a.txt", "--verify", "#g=x"}, "--link or --verify, not both"},
      {{"--headless", "--daily", "--seed", "5"}, "the day's game has the day's seed"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--data"}, "--data needs a value"},
      {{"--data", dir + "/missing"}, "no such directory"},
      {{"--data", dir, "--data", dir}, "--data is given twice"},
      {{"--keys", "1"}, "--keys needs --headless"},
      {{"--keys-file", "-"}, "--keys-file needs --headless"},
      {{"--seed", "5"}, "--seed needs --headless"},
      {{"--max-ms", "5"}, "--max-ms needs --headless"},
      {{"--headless", "--keys", "1", "--keys-file", "-"}, "not both"},
      {{"--headless", "--seed", "x"}, "--seed needs a whole number from 0 to 86399999, not 'x'"},
      {{"--headless", "--seed", "86400000"}, "--seed needs a whole number"},
      {{"--headless", "--seed=-1"}, "--seed needs a whole number"},
      {{"--headless", "--max-ms", "12ms"}, "--max-ms needs a whole number"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--fullscreen"}, "--fullscreen is for the window"},
      {{"--headless", "--scale", "2"}, "--scale is for the window"},
      {{"--scale", "0"}, "--scale needs a whole number from 1 to 16"},
      {{"--headless", "--keys-file", dir + "/no-such-script"}, "cannot be read"},
      {{"--headless", "--keys", "1", "--keys", "2"}, "--keys is given twice"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--headless", "--no-aspect"}, "--no-aspect is for the window"},
      {{"--headless", "--no-pause-on-focus-loss"}, "--no-pause-on-focus-loss is for the window"},
      // A replay brings its keys, and --timedemo makes it headless.
      {{"--replay", "r.txt", "--headless", "--keys", "1"}, "--replay brings its own keys"},
      {{"--replay", "r.txt", "--max-ms", "5"}, "--max-ms needs --headless"},
      {{"--replay", "r.txt", "--timedemo", "--scale", "2"}, "--scale is for the window"},
      {{"--speed", "2"}, "--speed needs --replay FILE"},
      {{"--comforts", "sounds,cheats"}, "--comforts: no comfort is called 'cheats'"},
      {{"--comforts", ""}, "--comforts: no comfort is called ''"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunWyrmbit(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(run.code, 64) << shown;
    EXPECT_TRUE(run.err.starts_with("wyrmbit: ")) << shown << run.err;
    // Only the first line is searched: the usage text after it could hold the same words and let a
    // wrong reason pass. Without a newline find gives npos, and substr then takes the whole text.
    EXPECT_TRUE(Contains(run.err.substr(0, run.err.find('\n')), c.reason)) << shown << run.err;
    EXPECT_TRUE(Contains(run.err, "usage: wyrmbit")) << shown << run.err;
    EXPECT_EQ(run.out, "") << shown;
  }
}

// The program's own messages take one form; an end the game or a host gives keeps its text.
TEST(CommandLine, EveryMessageOfTheProgramTakesOneForm) {
  ScratchDir data;
  // An empty score table is enough for the game to start, so the runs get as far as their key
  // scripts.
  data.Write("SCORES.DAT", "");
  const std::string dir = data.path().string();
  const struct {
    std::vector<std::string> args;
    int code;
    // Compared whole, so an extra line or a lost newline fails. In the second row the script waits
    // 5000 ms under a limit of 100, so the limit ends the run before key 1 is due.
    std::string err;
  } cases[] = {
      {{"--keys", "wait:10"}, 254, "key script ended\n"},
      {{"--keys", "wait:5000 1", "--max-ms", "100"}, 254, "the clock passed the --max-ms limit of 100 ms\n"},
      {{"--replay", dir + "/none.txt"}, 66, "wyrmbit: --replay " + dir + "/none.txt: cannot be read\n"},
      {{"--keys", "1", "--record", dir + "/no/r.txt"}, 73, "wyrmbit: --record " + dir + "/no/r.txt: cannot be written\n"},
  };
  for (const auto& c : cases) {
    // --keys and --max-ms are refused without --headless, so each row gets it ahead of its own
    // arguments.
    std::vector<std::string> args = {"--headless", "--data", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunWyrmbit(args);
    EXPECT_EQ(run.code, c.code) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CommandLine, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    // Options are read in order: a bad one before the help is still an error.
    EXPECT_EQ(RunWyrmbit({"--bogus", help}).code, 64);
    // Help ends the reading of options, so the bad one behind it goes unreported and the code is
    // 0.
    const RunResult first = RunWyrmbit({help, "--bogus"});
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(first.out.starts_with("usage: wyrmbit")) << first.out;
    EXPECT_TRUE(Contains(first.out, "--keys-file FILE"));
    EXPECT_EQ(first.err, "");
  }
  const RunResult version = RunWyrmbit({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("wyrmbit ") + WYRMBIT_TEST_VERSION + "\n");
}

// The manual page as man shows it: its synopsis is --help's, word for word, and every option
// that --help lists has its own entry under OPTIONS.
TEST(CommandLine, TheManualPageShowsTheSynopsisAndOptionsOfHelp) {
  // Without man the test is skipped, not failed: command -v gives a non-zero status when it finds
  // no such command.
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs man";
  const std::string help = RunWyrmbit({"--help"}).out;
  // The fixed width keeps the layout independent of the terminal, and the empty
  // MAN_KEEP_FORMATTING lets man drop bold and underline codes when it writes to a pipe. With 2>&1
  // an error from man lands in page, where the assertions print it.
  const std::string command = std::string("MANWIDTH=200 MAN_KEEP_FORMATTING= man -l ") + WYRMBIT_MANUAL + " 2>&1";
  std::string page;
  // A failed popen leaves page empty, which the heading checks below turn into a failure.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) page.append(buffer, n);
    pclose(pipe);
  }
  // Makes line breaks and indentation irrelevant: each run of white space becomes one space, then
  // a space at either end goes, so "\n  a   b\n" becomes "a b".
  const auto words = [](const std::string& text) {
    return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("^ | $"), "");
  };
  // The newlines on both sides make a heading fill its own line, so the same word inside a
  // sentence is not taken for it.
  const size_t synopsis_at = page.find("\nSYNOPSIS\n");
  const size_t description_at = page.find("\nDESCRIPTION\n");
  const size_t options_at = page.find("\nOPTIONS\n");
  // These must stop the test: the substr calls below count from the three positions and would cut
  // nonsense or throw on npos.
  ASSERT_NE(synopsis_at, std::string::npos) << page;
  ASSERT_NE(description_at, std::string::npos) << page;
  ASSERT_NE(options_at, std::string::npos) << page;
  // substr takes a length, not an end, so the 7 characters of "usage: " come off the position of
  // the first blank line.
  const std::string usage = help.substr(std::string("usage: ").size(), help.find("\n\n") - std::string("usage: ").size());
  // "\nSYNOPSIS\n" is 10 characters long. With the headings at 100 and 400 the text starts at 110
  // and runs for 290.
  EXPECT_EQ(words(page.substr(synopsis_at + 10, description_at - synopsis_at - 10)), words(usage));

  // If KEY SCRIPTS is not found, the length is still larger than what is left, and substr runs to
  // the end of the page.
  const std::string options = page.substr(options_at, page.find("\nKEY SCRIPTS\n") - options_at);
  // Captures an option with its value's name, such as "--keys-file FILE", from a help line
  // indented by two spaces.
  const std::regex option_line("\n  (--[a-z-]+(?: [A-Z]+)?) ");
  int listed = 0;
  for (std::sregex_iterator it(help.begin(), help.end(), option_line), end; it != end; ++it, ++listed) {
    const std::string entry = (*it)[1];
    // What may follow the entry is limited so that "--keys" cannot be satisfied by "--keys-file".
    // The captured text holds just letters, hyphens and a space, so it needs no escaping inside
    // the pattern.
    EXPECT_TRUE(std::regex_search(options, std::regex("\n {7}" + entry + "(\n| +[A-Z])"))) << entry << " in\n" << options;
  }
  // Without this a changed help layout that matches no line would let the loop pass with nothing
  // checked.
  EXPECT_GT(listed, 0) << help;
}

TEST(CommandLine, BadKeyScriptsNameTheTokenAndItsPlace) {
  ScratchDir data;
  const RunResult inline_script = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 <entr>"});
  EXPECT_EQ(inline_script.code, 64);
  // Columns count from 1: the key is at 1, the space at 2 and the bad token at 3. The whole text
  // is compared, so no usage follows a script error.
  EXPECT_EQ(inline_script.err, "wyrmbit: --keys: line 1, column 3: unknown key name <entr>\n");

  const RunResult from_stdin =
      RunWyrmbit({"--headless", "--data", data.path().string(), "--keys-file", "-"}, "1 2\n# fine\n  wait:soon\n");
  EXPECT_EQ(from_stdin.code, 64);
  // The comment line still counts as a line, and the two leading blanks put the token at column 3.
  EXPECT_TRUE(Contains(from_stdin.err, "--keys-file -: line 3, column 3: wait needs a number")) << from_stdin.err;

  // An editor's mark of UTF-8 before the first key is no token.
  const RunResult marked = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys-file", "-"},
                                      "\xEF\xBB\xBF" "1 2\n# fine\n  wait:soon\n");
  EXPECT_EQ(marked.err, from_stdin.err);
}

}  // namespace
