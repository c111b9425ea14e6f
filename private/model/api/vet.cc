#include "private/model/api/vet.h"

#include <tuple>

namespace smelter::api {

bool Diagnostic::operator<(const Diagnostic& o) const {
  return std::tie(file, line, column, severity, rule, message) <
         std::tie(o.file, o.line, o.column, o.severity, o.rule, o.message);
}

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  return "error";
}

Diagnostic MakeDiagnostic(const util::SourcePos& pos, const std::string& file, Severity severity, std::string rule,
                          std::string message) {
  Diagnostic d;
  d.file = pos ? pos.source->Path() : file;
  if (pos) pos.source->LineColumn(pos.offset, &d.line, &d.column);
  d.severity = severity;
  d.rule = std::move(rule);
  d.message = std::move(message);
  return d;
}

std::vector<Diagnostic> VetDocuments(const VetRecord& record) {
  std::vector<Diagnostic> out;
  (void)record;
  return out;
}

}  // namespace smelter::api
