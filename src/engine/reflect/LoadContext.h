#pragma once
// What field decoding needs while an asset file is turned into objects: loading other assets by
// name, resolving object paths of the same file once the whole tree exists, and the place in the
// file for error messages.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // A template by resource path ("VantorPrefabs/Sora"); empty with `error` when it cannot load.
  virtual TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error) = 0;
  // An object of the file's own tree by path; valid only inside deferred fixups.
  virtual Object* ResolveObject(std::string_view path) = 0;
  // A shared asset of another kind (state machine, data record) by kind and name.
  virtual std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                                 std::string& error) = 0;

  // Runs after every object of the file exists (object and component references).
  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  void RunFixups() {
    for (size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
    fixups_.clear();
  }

  // "file.json: objects[2]/components[0] (Counter).speed"-style place of the value being read.
  std::string place;
  std::string file;
  // Errors found while running fixups (a reference that does not resolve).
  std::vector<std::string> errors;
  void Fail(const std::string& message) { errors.push_back(file + ": " + place + ": " + message); }

 private:
  std::vector<std::function<void()>> fixups_;
};

// Field decoding of plain values (numbers, texts, flags) set from code: there is no file, so no
// template, object or shared asset can be named.
class PlainValueContext : public LoadContext {
 public:
  TemplateRef LoadTemplate(std::string_view, std::string& error) override {
    error = "no templates here";
    return nullptr;
  }
  Object* ResolveObject(std::string_view) override { return nullptr; }
  std::shared_ptr<const void> LoadShared(std::string_view, std::string_view, std::string& error) override {
    error = "no shared assets here";
    return nullptr;
  }
};

}  // namespace engine
