// Service names, listings, exportable names and enumeration constant suffixes.
#include <gtest/gtest.h>

#include "private/model/api/api.h"

namespace smelter::api {
namespace {

// The abbreviation is used if there is one, otherwise the full name. Text in parentheses goes,
// then what is not an ASCII letter, digit or underscore: "Node-Pool 2" becomes "NodePool2". A few
// leading words are dropped, but not in the middle of a name. The replacements for whole names
// need an exact match, so "LedgixX" and "ledgix" stay as they are. The package name is the result
// in lower case.
TEST(ServiceNaming, StructAndPackageNames) {
  struct {
    std::string abbr, full, structName, pkg;
  } cases[] = {
      {"", "Velmar Widget Depot", "WidgetDepot", "widgetdepot"},
      {"", "QOR Parcel Tracker (PT)", "ParcelTracker", "parceltracker"},
      {"Node-Pool 2", "", "NodePool2", "nodepool2"},
      {"", "Big Velmar Bin", "BigVelmarBin", "bigvelmarbin"},
      {"Short", "Velmar Long Name", "Short", "short"},  // abbreviation wins
      {"Spreadwell", "", "SPW", "spw"},
      {"QOR Spreadwell", "", "SPW", "spw"},
      {"Ledgix", "", "LedgixService", "ledgixservice"},
      {"LedgixX", "", "LedgixX", "ledgixx"},
      {"ledgix", "", "ledgix", "ledgix"},
      {"Tab_ulon\tDB\xc3\xa9!", "", "Tab_ulonDB", "tab_ulondb"},
      {"Wid\xffget \xe2\x82", "", "Widget", "widget"},  // bytes that are not UTF-8 go too
      {"", "", "", ""},
      {"(all gone)", "", "", ""},
  };
  for (const auto& c : cases) {
    API a;
    a.Metadata.ServiceAbbreviation = c.abbr;
    a.Metadata.ServiceFullName = c.full;
    EXPECT_EQ(a.StructName(), c.structName) << c.abbr << "|" << c.full;
    EXPECT_EQ(a.PackageName(), c.pkg) << c.abbr << "|" << c.full;
    EXPECT_EQ(a.InterfacePackageName(), c.pkg + "iface");
    // The raw metadata text, with spaces and punctuation kept.
    EXPECT_EQ(a.NiceName(), c.abbr.empty() ? c.full : c.abbr);
  }
}

// Setup fixes the struct name, unless it found none; before Setup the name
// follows the metadata.
TEST(ServiceNaming, StructNameFixedBySetupOnlyWhenNotEmpty) {
  API a;
  // Without metadata there is no name to fix, so the one set afterwards still counts.
  a.Setup();
  EXPECT_EQ(a.StructName(), "");
  a.Metadata.ServiceFullName = "Widgets";
  EXPECT_EQ(a.StructName(), "Widgets");
  // This call finds a name and fixes it, and the package name, which derives from it, no longer
  // follows the metadata either.
  a.Setup();
  a.Metadata.ServiceAbbreviation = "Other";
  EXPECT_EQ(a.StructName(), "Widgets");
  EXPECT_EQ(a.PackageName(), "widgets");

  API before;
  before.Metadata.ServiceFullName = "Widgets";
  EXPECT_EQ(before.StructName(), "Widgets");
  before.Metadata.ServiceAbbreviation = "Other";
  EXPECT_EQ(before.StructName(), "Other");
}

// "json" and "tarn" have package names of their own; the other protocols just lose their hyphens.
TEST(ServiceNaming, ProtocolPackage) {
  std::pair<std::string, std::string> cases[] = {
      {"json", "jsonrpc"},     {"tarn", "tarnquery"}, {"rest-json", "restjson"},
      {"rest-xml", "restxml"}, {"query", "query"},    {"", ""},
      {"-a-b-", "ab"},
  };
  for (const auto& [proto, pkg] : cases) {
    API a;
    a.Metadata.Protocol = proto;
    EXPECT_EQ(a.ProtocolPackage(), pkg) << proto;
  }
}

// Registered out of order so that the listings have to sort. Capitals come before small letters in
// byte order, which puts "Zeta" ahead of "beta".
TEST(ServiceNaming, ListingsInByteOrder) {
  API a;
  EXPECT_TRUE(a.OperationNames().empty());
  EXPECT_TRUE(a.OperationList().empty());
  EXPECT_TRUE(a.ShapeList().empty());
  for (const char* n : {"Zeta", "beta", "Alpha"}) {
    auto op = std::make_unique<Operation>();
    op->Name = n;
    a.RegisterOperation(n, std::move(op));
    auto s = std::make_unique<Shape>();
    s->ShapeName = n;
    a.RegisterShape(n, std::move(s));
  }
  const std::vector<std::string> want = {"Alpha", "Zeta", "beta"};
  EXPECT_EQ(a.OperationNames(), want);
  EXPECT_EQ(a.ShapeNames(), want);
  std::vector<std::string> got;
  for (auto* op : a.OperationList()) got.push_back(op->Name);
  EXPECT_EQ(got, want);
  got.clear();
  for (auto* s : a.ShapeList()) got.push_back(s->ShapeName);
  EXPECT_EQ(got, want);
}

// Only an ASCII small letter is raised. The é starts with the byte 0xC3, which is left alone.
TEST(ExportableName, UpperCasesFirstByteOnly) {
  std::pair<std::string, std::string> cases[] = {
      {"describeStream", "DescribeStream"},
      {"ID", "ID"},
      {"x", "X"},
      {"_x", "_x"},
      {"", ""},
      {"9lives", "9lives"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(API::ExportableName(in), out) << in;
}

// Separators start a new word and are dropped. A capital right after another capital is lowered:
// in "aBC" the B follows a small letter and stays, the C follows B and gives "ABc". Values without
// a usable character give an empty suffix.
TEST(EnumName, Suffixes) {
  std::pair<std::string, std::string> cases[] = {
      {"IN_PROGRESS", "InProgress"},
      {"in-progress", "InProgress"},
      {"NotStarted", "NotStarted"},
      {"application/json", "ApplicationJson"},
      {"v2.1-beta", "V21Beta"},
      {"aBC", "ABc"},
      {"aBcD", "ABcD"},
      {"Hello World!", "HelloWorld"},
      {"__x__", "X"},
      {"a::b..c", "ABC"},
      {"", ""},
      {"!?*", ""},
      {"-_:./", ""},
      {"\xc3\xa9t\xc3\xa9", "T"},
      {"a\xff"
       "b\xc3"
       "c",
       "Abc"},
      {"a!B", "AB"},  // a removed character joins a word break
      {"aB-cD_eFG", "ABCDEFg"},
      {"9lives", "9lives"},
  };
  // All values go into one shape in table order, because EnumName takes an index into Enum; row i
  // of the table is then value i.
  Shape s;
  for (const auto& [value, suffix] : cases) s.Enum.push_back(value);
  for (size_t i = 0; i < s.Enum.size(); ++i) EXPECT_EQ(s.EnumName(i), cases[i].second) << s.Enum[i];
}

}  // namespace
}  // namespace smelter::api
