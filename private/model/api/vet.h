// The model checks behind `-vet`: what a model's files hold that generation
// refuses, or accepts without a word although it is most likely a mistake.
// Loading with an API's `vet` record set keeps every file's document and
// the reader's notes; the rules then walk the documents as written (before
// any renaming), so every finding points at a value of a file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "private/util/json.h"

namespace smelter::api {

enum class Severity { kError, kWarning, kNote };

// One finding, its position already turned into a line and column (1-based,
// the column in bytes); line 0 when the finding has no position in the file.
struct Diagnostic {
  std::string file;
  size_t line = 0;
  size_t column = 0;
  Severity severity = Severity::kWarning;
  std::string rule;
  std::string message;

  bool operator<(const Diagnostic& o) const;
  bool operator==(const Diagnostic& o) const = default;
};

// "error", "warning", "note".
const char* SeverityName(Severity s);

// What the loading of one model keeps for its checks.
struct VetRecord {
  std::vector<std::unique_ptr<util::JsonDocument>> docs;  // in the order read
  std::vector<util::JsonNote> notes;                      // the reader's notes
  // For a service whose shapes another package declares (see the
  // customizations): the member names of each shape of that package's model,
  // by name, as its set-up leaves them.
  std::map<std::string, std::vector<std::string>> siblingMembers;

  void Keep(std::unique_ptr<util::JsonDocument> doc) { docs.push_back(std::move(doc)); }
};

// A finding at a position (nowhere: the file's name alone, line 0).
Diagnostic MakeDiagnostic(const util::SourcePos& pos, const std::string& file, Severity severity, std::string rule,
                          std::string message);

// The reader's notes and the findings of every rule over the kept
// documents, in no particular order. The definition file is the document
// whose path ends in "api-2.json"; companion files are found by their names.
std::vector<Diagnostic> VetDocuments(const VetRecord& record);

}  // namespace smelter::api
