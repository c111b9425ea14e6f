// Reading a companion file (documentation, pagination, waiters) into its records.
#pragma once

#include <string>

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
    throw util::Failure(util::MessageText(filename) + ": " + f.what());
  }
}

// Reads the file and its first JSON value, runs read(reader, value), then
// links as LinkCompanionFile does, while the document still lives (so what
// was read may be views of its texts).
// Raised: an open or read error (its text names the path), a malformed value
// as "<path>:<line>:<column>: <reader's text>", and the first kind mismatch
// that the reader noted as "<path>: [entry <name>: ]<text>"; the link step
// runs only when none of these was raised.
template <typename Read, typename Link>
void ReadAndLinkCompanionFile(const std::string& filename, Read read, Link link) {
  std::string data = util::ReadFile(filename);
  rapidjson::Document doc;
  util::JsonSyntaxError syntax;
  if (!util::ParseFirstJsonValue(data, doc, &syntax)) throw util::Failure(syntax.At(filename));
  util::JsonReader r;
  read(r, doc);
  if (r.Failed()) {
    std::string entry = r.ErrorEntry().empty() ? "" : "entry " + util::MessageText(r.ErrorEntry()) + ": ";
    throw util::Failure(util::MessageText(filename) + ": " + entry + r.Error());
  }
  LinkCompanionFile(filename, link);
}

// Reads the file as ReadAndLinkCompanionFile does, without a link step.
template <typename Read>
void ReadCompanionFile(const std::string& filename, Read read) {
  ReadAndLinkCompanionFile(filename, read, [] {});
}

}  // namespace smelter::api
