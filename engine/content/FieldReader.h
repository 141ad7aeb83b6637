#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

/// What a reference field accepts: how to pick the target on a named object and how to check
/// a target named with "#Type".
struct RefTarget {
    std::string typeName;
    std::function<Object*(GameObject&)> pick;
    std::function<bool(Object&)> accepts;
};

/// The loader's side of reading one field value; implemented by the content loader.
class FieldReader {
  public:
    virtual ~FieldReader() = default;
    /// Reports that the value at the current position is not what was expected.
    virtual void error(const std::string& message) = 0;
    /// Enters a nested value (array index or object key) for error positions.
    virtual void push(const std::string& segment) = 0;
    virtual void pop() = 0;
    /// A { "ref": "path" } or { "asset": "prefabs/x" }: `assign` receives the target once every
    /// object of the file exists, and returns an error text or "".
    virtual void reference(const nlohmann::json& value, const RefTarget& target,
                           std::function<std::string(Object&)> assign) = 0;
    /// An asset of C++ type `type` at `path` ({ "asset": "audio/shot" }); null after an error.
    virtual std::shared_ptr<const void> asset(std::type_index type, const std::string& path) = 0;
};

/// Enters `segment` for the lifetime of the guard.
class ReaderScope {
  public:
    ReaderScope(FieldReader& r, const std::string& segment) : r_(r) { r_.push(segment); }
    ~ReaderScope() { r_.pop(); }
    ReaderScope(const ReaderScope&) = delete;
    ReaderScope& operator=(const ReaderScope&) = delete;

  private:
    FieldReader& r_;
};

}  // namespace engine
