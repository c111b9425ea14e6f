// Reading a companion file (documentation, pagination, waiters) into its records.
#pragma once

#include <string>

#include "private/model/api/api.h"
#include "private/model/api/vet.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"
#include "private/util/json.h"

namespace smelter::api {

// Runs the linking step of a companion file that has been read; a failure
// it raises ("unknown operation ...") is raised again as "<path>: <text>".
template <typename Link>
void LinkCompanionFile(const std::string& filename, Link link) {
  try {
    link();
  } catch (const util::Failure& f) {
    throw util::Failure(util::MessageText(filename) + ": " + f.what()).AtSameAs(f);
  }
}

// Takes the file's text (read by the caller) and its first JSON value, runs read(reader, value), then
// links as LinkCompanionFile does, while the document still lives (so what
// was read may be views of its texts).
// Raised: an open or read error (its text names the path), a malformed value
// as "<path>:<line>:<column>: <reader's text>", and the first kind mismatch
// that the reader noted as "<path>: [entry <name>: ]<text>"; the link step
// runs only when none of these was raised.
// The file's text is kept by the API, so that what was read keeps its
// positions; a failure points at the value it is about.
template <typename Read, typename Link>
void ReadAndLinkCompanionFile(API& api, const std::string& filename, std::string text, Read read, Link link) {
  auto source = std::make_shared<util::SourceText>(filename, std::move(text));
  auto doc = std::make_unique<util::JsonDocument>();
  util::JsonSyntaxError syntax;
  if (!doc->Parse(source, &syntax)) throw util::Failure(syntax.At(filename));
  api.sources.push_back(source);
  util::JsonReader r;
  r.SetDocument(doc.get());
  if (api.vet != nullptr) r.SetNotes(&api.vet->notes);
  read(r, doc->Root());
  if (api.vet != nullptr) api.vet->Keep(std::move(doc));
  if (r.Failed()) {
    std::string entry = r.ErrorEntry().empty() ? "" : "entry " + util::MessageText(r.ErrorEntry()) + ": ";
    throw util::Failure(util::MessageText(filename) + ": " + entry + r.Error()).At(r.ErrorPos());
  }
  LinkCompanionFile(filename, link);
}

// Reads the file as ReadAndLinkCompanionFile does, without a link step.
template <typename Read>
void ReadCompanionFile(API& api, const std::string& filename, std::string text, Read read) {
  ReadAndLinkCompanionFile(api, filename, std::move(text), read, [] {});
}

}  // namespace smelter::api
