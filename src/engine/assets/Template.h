#pragma once
// An object template: a validated object description loaded from
// assets/templates/<resource path>.json, instantiated by Assets::Instantiate.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Template {
 public:
  Template(std::string resourcePath, nlohmann::json root, std::string file)
      : resourcePath_(std::move(resourcePath)), root_(std::move(root)), file_(std::move(file)) {}

  const std::string& resourcePath() const { return resourcePath_; }
  // The root object's description.
  const nlohmann::json& root() const { return root_; }
  const std::string& file() const { return file_; }
  // The root object's name: its "name", else the last part of the resource path.
  std::string name() const;

 private:
  std::string resourcePath_;
  nlohmann::json root_;
  std::string file_;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine
