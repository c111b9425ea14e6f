#include "private/model/cli/smelter/messages.h"

#include <algorithm>
#include <mutex>

#include <unistd.h>

#include "private/util/fileutil.h"
#include "private/util/goquote.h"

namespace smelter::cli {
namespace {

// Serialises the writers: a pipe or terminal may take a long message in
// several pieces, and no other message may land between them.
std::mutex g_outputMutex;

void WriteWhole(int fd, std::string_view message) {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  (void)util::WriteAll(fd, message);  // a failure has nowhere left to be told
}

thread_local HeldMessages* t_held = nullptr;

}  // namespace

std::string ReportText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find_first_of("\n\t", start), text.size());
    out += util::MessageText(text.substr(start, end - start));
    if (end == text.size()) break;
    out += text[end];
    start = end + 1;
  }
  return out;
}

void Print(std::string_view message) {
  if (t_held != nullptr) {
    t_held->messages_.emplace_back(false, message);
    return;
  }
  WriteWhole(STDOUT_FILENO, message);
}

void PrintError(std::string_view message) {
  if (t_held != nullptr) {
    t_held->messages_.emplace_back(true, message);
    return;
  }
  WriteWhole(STDERR_FILENO, message);
}

void HeldMessages::Release() {
  for (const auto& [toError, text] : messages_) WriteWhole(toError ? STDERR_FILENO : STDOUT_FILENO, text);
  messages_.clear();
}

HoldMessages::HoldMessages(HeldMessages& held) : previous_(t_held) { t_held = &held; }
HoldMessages::~HoldMessages() { t_held = previous_; }

}  // namespace smelter::cli
