// The exported API of a Go package as text: one feature a line, read from the
// package's source alone (no type checking), in the form of the Go project's
// own API files:
//
//   pkg qor.example/sdk/service/widgets, const ServiceName = "widgets"
//   pkg qor.example/sdk/service/widgets, func New(client.ConfigProvider, ...*qor.Config) *Widgets
//   pkg qor.example/sdk/service/widgets, method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput,
//   error) pkg qor.example/sdk/service/widgets, type Widget struct pkg qor.example/sdk/service/widgets, type Widget
//   struct, Size *int64 pkg qor.example/sdk/service/widgets/widgetsiface, type WidgetsAPI interface,
//   DeleteWidget(*widgets.DeleteWidgetInput) (*widgets.DeleteWidgetOutput, error)
//
// Types are spelled as the source spells them, with the parameter names of
// function types dropped; values (of constants, and of variables declared
// without a type) as the source writes them, every run of white space that
// holds a line break made one space. Unexported names, and the methods of
// unexported types, are left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::goapi {

// Appends the features of one Go source file of the package with this
// import path, each line "pkg <importPath>, <feature>", in source order.
// Returns the parser's "line:column: message" when the source is not Go.
std::optional<std::string> AppendFileFeatures(std::string_view source, std::string_view importPath,
                                              std::vector<std::string>& lines);

// The lines sorted by byte value, without duplicates.
void SortFeatures(std::vector<std::string>& lines);

// A listing's text: every line followed by a line break (empty for no line).
std::string ListingText(const std::vector<std::string>& lines);

// The lines of a listing's text: every line that is not empty, a carriage
// return before its line break dropped, in the order of the text.
std::vector<std::string> ListingLines(std::string_view text);

}  // namespace smelter::goapi
