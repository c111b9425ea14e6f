// Reading a companion file (documentation, pagination, waiters) into its records.
#pragma once

#include <string>

#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/json.h"

namespace smelter::api {

// Reads the file and its first JSON value, then runs read(reader, value).
// An open error, a malformed value and the first kind mismatch that the
// reader noted are raised.
template <typename Read>
void ReadCompanionFile(const std::string& filename, Read read) {
  std::string data = util::ReadFile(filename);
  rapidjson::Document doc;
  std::string error;
  if (!util::ParseFirstJsonValue(data, doc, &error)) throw util::Failure(error);
  util::JsonReader r;
  read(r, doc);
  if (r.failed()) throw util::Failure(r.error());
}

}  // namespace smelter::api
