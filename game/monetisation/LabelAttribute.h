#pragma once
#include <string>

#include "engine/core/ComponentType.h"

/// The display label of a setting in the authoring tools:
/// `s.field(...).attribute(LabelAttribute("开始时显示"))`.
class LabelAttribute : public engine::FieldAttribute {
  public:
    explicit LabelAttribute(std::string name) : name(std::move(name)) {}

    /// The label text.
    const std::string& Name() const { return name; }
    void applyTo(engine::FieldInfo& field) const override { field.setLabel(name); }

  private:
    std::string name;
};
