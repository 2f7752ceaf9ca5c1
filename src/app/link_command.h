// The desktop program's --link and --verify: main hands them over right after the command
// line, and they run no window and no game of the player's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// --link FILE: prints the recording FILE as a link (SITE/#g=..., the site a build setting);
// 0, or the recording's refusal code with a line on standard error.
int PrintLink(const std::filesystem::path& file);

// --verify FILE|LINK: a link, a file holding one, or a recording; prints the verdict as one
// line and gives 0 when verified, else the replay's refusal code.
int PrintVerdict(std::string_view what, const std::optional<std::filesystem::path>& data);

}  // namespace app
