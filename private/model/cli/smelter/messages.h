// Messages of the command. Standard output and standard error are shared by
// the main flow and every generation task; each message goes out whole, in
// one piece, so lines of different tasks never interleave.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smelter::cli {

// Writes the whole message to standard output (progress and status lines).
void Print(std::string_view message);
// Writes the whole message to standard error (failure reports, summaries).
void PrintError(std::string_view message);

// The text of a failure as a report carries it: escaped as util::MessageText
// escapes it, but for its line feeds and tabs (a reason may quote code). The
// model texts it holds are escaped where it is composed, line breaks too.
std::string ReportText(std::string_view text);

// The messages of one task, kept back so that the tasks' messages can go out
// in path order whatever order the tasks end in.
class HeldMessages {
 public:
  // Writes out what was kept, in the order it was printed, and forgets it.
  void Release();

 private:
  friend void Print(std::string_view);
  friend void PrintError(std::string_view);
  std::vector<std::pair<bool, std::string>> messages_;  // (to standard error, text)
};

// While one lives, Print and PrintError on its thread keep their messages in
// `held` instead of writing them.
class HoldMessages {
 public:
  explicit HoldMessages(HeldMessages& held);
  ~HoldMessages();
  HoldMessages(const HoldMessages&) = delete;
  HoldMessages& operator=(const HoldMessages&) = delete;

 private:
  HeldMessages* previous_;
};

}  // namespace smelter::cli
