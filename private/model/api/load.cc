// Reading definition files and running the pipeline.
#include "private/model/api/api.h"
#include "private/model/api/model_json.h"
#include "private/model/api/vet.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"

namespace smelter::api {

void API::Attach(const std::string& filename) {
  path = util::DirName(filename);  // also when the file cannot be read
  // A file that cannot be opened or read (a directory) is an error, as
  // malformed content is.
  AttachText(filename, util::ReadFile(filename));
}

void API::AttachText(const std::string& filename, std::string fileText) {
  path = util::DirName(filename);
  auto source = std::make_shared<util::SourceText>(filename, std::move(fileText));
  const std::string& text = source->Text();
  // The first value of the file must be a well-formed object (what follows
  // it is ignored); inside it, fields of the wrong kind are skipped without a
  // report. The text stays with the model: the records point into it.
  auto parsed = std::make_unique<util::JsonDocument>();
  util::JsonSyntaxError syntax;
  if (!parsed->Parse(source, &syntax)) throw util::Failure(syntax.At(filename));
  const util::JsonNode& doc = parsed->Root();
  if (!doc.IsObject()) {
    size_t start = text.find_first_not_of(" \t\r\n");
    throw util::Failure(
        util::JsonSyntaxError::Make(text, start,
                                    "json: cannot unmarshal " + util::JsonKindText(doc) + " into Go value of type API")
            .At(filename));
  }
  sources.push_back(source);
  util::JsonReader reader;
  reader.SetDocument(parsed.get());
  if (vet != nullptr) reader.SetNotes(&vet->notes);
  ReadAPI(reader, doc, *this);
  if (vet != nullptr) vet->Keep(std::move(parsed));
}

void API::AttachString(std::string_view text) {
  rapidjson::Document doc;
  if (util::ParseWholeJsonValue(text, doc, nullptr)) {
    util::JsonReader reader;
    ReadAPI(reader, doc, *this);
  }
  if (!initialized) Setup();
}

void API::Setup() {
  // The struct name is fixed from here on; the passes and every generator
  // read this one.
  name = StructName();
  WriteShapeNames();
  ResolveReferences();
  FixStutterNames();
  RenameExportable();
  if (!NoRenameToplevelShapes) RenameToplevelShapes();
  UpdateTopLevelShapeReferences();
  CreateInputOutputShapes();
  CustomizationPasses();
  if (!NoRemoveUnusedShapes) RemoveUnusedShapes();
  initialized = true;
}

}  // namespace smelter::api
