// Hand-built service models for renderer tests that need exact control over
// links and back-references (no passes run).
#pragma once

#include <memory>
#include <string>

#include "private/model/api/api.h"

namespace smelter::api::testing {

struct HandModel {
  API api;

  explicit HandModel(std::string structName = "Widgets", std::string protocol = "rest-json") {
    api.name = std::move(structName);
    api.Metadata.Protocol = std::move(protocol);
  }

  Shape* Add(const std::string& name, const std::string& type) {
    auto s = std::make_unique<Shape>();
    s->API = &api;
    s->ShapeName = name;
    s->Type = type;
    Shape* raw = s.get();
    api.Shapes[name] = std::move(s);
    return raw;
  }

  // Points the reference at the shape and registers it as a back-reference.
  void Link(ShapeRef& ref, Shape* s) {
    ref.API = &api;
    ref.Shape = s;
    ref.ShapeName = s->ShapeName;
    s->refs.push_back(&ref);
  }

  ShapeRef& Member(Shape* owner, const std::string& name, Shape* target) {
    auto ref = std::make_unique<ShapeRef>();
    ShapeRef& r = *ref;
    owner->MemberRefs[name] = std::move(ref);
    Link(r, target);
    return r;
  }

  Operation* Op(const std::string& name, Shape* in, Shape* out) {
    auto op = std::make_unique<Operation>();
    op->API = &api;
    op->Name = name;
    op->ExportedName = name;
    if (in) Link(op->InputRef, in);
    if (out) Link(op->OutputRef, out);
    Operation* raw = op.get();
    api.Operations[name] = std::move(op);
    return raw;
  }
};

}  // namespace smelter::api::testing
