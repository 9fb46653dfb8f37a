/*
 * Loads JSON templates and shared assets from below one root folder, checks descriptions and
 * builds live objects from them. LoadTemplate parses a file, has Validate try its component fields
 * on scratch components, and caches the template only when no error was found. Instantiate and
 * InstantiateScene hand descriptions to Builder, which first creates the objects and sets their
 * fields, and then runs the fixups, since a field may name an object that is built later. Caches
 * and registered kinds sit in one static state that has no lock, so calls belong on one thread.
 */
#include "engine/assets/Assets.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/DataFolder.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

std::string Template::name() const {
  if (root_.is_object() && root_.contains("name") && root_["name"].is_string())
    return root_["name"].get<std::string>();
  // Without a name of its own the template is called after the last part of its path:
  // "enemies/Scout" gives "Scout", and a path without '/' is used whole.
  auto slash = resourcePath_.rfind('/');
  return slash == std::string::npos ? resourcePath_ : resourcePath_.substr(slash + 1);
}

std::optional<json> ParseJson(std::string_view text, const std::string& fileName, std::string& error) {
  try {
    return json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    error = fileName + ": " + e.what();
    return std::nullopt;
  }
}

namespace {

struct SharedKind {
  std::string folder;
  Assets::SharedLoader loader;
};

// The maps compare with std::less<>, so they can be searched with a string_view without building a
// string first. Entries of templatesInProgress exist only while LoadTemplate validates that path.
struct AssetState {
  fs::path root;
  std::map<std::string, TemplateRef, std::less<>> templates;
  std::set<std::string, std::less<>> templatesInProgress;
  std::map<std::string, SharedKind, std::less<>> kinds;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> shared;
};

AssetState& State() {
  // Created on the first call, so a kind can be registered even while other static objects are
  // still being initialised.
  static AssetState state;
  return state;
}

// Resource paths and asset names come from content: letters, digits and a few marks, in parts
// separated by '/', never "." or "..", never absolute.
bool ValidAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    // An empty part comes from "//". Only whole parts are compared with the dots: "ui/../x" is
    // refused, while "a..b" passes. Backslash and colon are not in the character list below, so
    // drive paths are refused too.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' ||
            c == '.' || c == '(' || c == ')' || c == '?'))
        return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// --- validation ---------------------------------------------------------------------------------

const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "keepAlive",
    "template", "components", "children"};
// These are the keys Builder::AddComponent reads. A new one must be added here as well, or
// validation refuses every description that uses it.
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};

std::string NodeName(const json& node) {
  if (node.contains("name") && node["name"].is_string()) return node["name"].get<std::string>();
  if (node.contains("template") && node["template"].is_string()) {
    std::string ignored;
    if (auto t = Assets::LoadTemplate(node["template"].get<std::string>(), ignored)) return t->name();
  }
  return "Object";
}

// The children of a node, those its template brings first.
std::vector<const json*> NodeChildren(const json& node) {
  std::vector<const json*> out;
  if (node.contains("template") && node["template"].is_string()) {
    std::string ignored;
    // These come first because Build creates the template's children before ApplyProperties adds
    // the node's own. With two children of the same name, the order decides which one a path
    // finds.
    if (auto t = Assets::LoadTemplate(node["template"].get<std::string>(), ignored))
      for (const json* c : NodeChildren(t->root())) out.push_back(c);
  }
  if (node.contains("children") && node["children"].is_array())
    for (const auto& c : node["children"]) out.push_back(&c);
  return out;
}

// Resolves an object path against descriptions, the way the built tree will resolve it.
bool JsonPathResolves(const std::vector<const json*>& roots, bool isScene, std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  const json* current = nullptr;
  size_t i = 0;
  // In a scene the first part picks a root, so "Dock/Crane" looks for the root Dock and then its
  // child Crane. In a template the search starts at the single root, so "Crane" is a child of it
  // and an empty path is the root itself.
  if (isScene) {
    if (parts.empty()) return false;
    for (const json* r : roots)
      if (NodeName(*r) == parts[0]) {
        current = r;
        break;
      }
    i = 1;
  } else {
    current = roots.empty() ? nullptr : roots[0];
  }
  // The first child with a matching name is taken and there is no way back: if it lacks the next
  // part, a later sibling of the same name is not tried. A missing part leaves current null, which
  // ends the loop.
  for (; current && i < parts.size(); ++i) {
    const json* next = nullptr;
    for (const json* c : NodeChildren(*current))
      if (NodeName(*c) == parts[i]) {
        next = c;
        break;
      }
    current = next;
  }
  return current != nullptr;
}

// The context for a trial run in which no objects exist: templates and shared assets are really
// loaded, but object paths are only noted, together with the field they came from, for Validate to
// check against the descriptions.
class ValidationContext : public LoadContext {
 public:
  TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error) override {
    // A template may refer to itself (an attack that spawns more of itself): a reference to a
    // template being validated is accepted as it stands.
    if (State().templatesInProgress.count(resourcePath))
      return std::make_shared<Template>(std::string(resourcePath), json::object(), "");
    return Assets::LoadTemplate(resourcePath, error);
  }
  Object* ResolveObject(std::string_view path) override {
    referencedPaths.emplace_back(std::string(path), place);
    return nullptr;
  }
  std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                         std::string& error) override {
    return Assets::LoadShared(kind, name, error);
  }
  std::vector<std::pair<std::string, std::string>> referencedPaths;  // path, place
  std::vector<std::unique_ptr<Component>> scratch;                    // fields fixups point into
};

// Checks one node and, through recursion, its children. Errors are collected rather than ending
// the check, so one run can report several mistakes; a plain return is used where the rest of the
// node could not be read. The place string grows on the way down, as in
// "root/children[2]/components[0]".
void ValidateNode(const json& node, const std::string& place, ValidationContext& ctx,
                  std::vector<std::string>& errors, int depth) {
  auto fail = [&](const std::string& where, const std::string& what) {
    errors.push_back(ctx.file + ": " + where + ": " + what);
  };
  // Bounds the recursion: the root has depth 0, so depth 64 is the last accepted. Only nesting
  // within one description counts, as a template loaded from here is validated from depth 0 again.
  if (depth > 64) return fail(place, "objects nested too deeply");
  if (!node.is_object()) return fail(place, "expected an object description");
  for (auto& [key, _] : node.items())
    if (!kObjectKeys.count(key)) fail(place, "unknown key '" + key + "'");
  auto checkType = [&](const char* key, bool ok, const char* what) {
    if (node.contains(key) && !ok) fail(place + "." + key, std::string("expected ") + what);
  };
  // value() supplies a default of the right type when the key is absent, so the check can be
  // evaluated for any object. It throws on a node that is not an object, which is why that was
  // ruled out above.
  checkType("name", node.value("name", json("")).is_string(), "a text");
  checkType("tag", node.value("tag", json("")).is_string(), "a text");
  checkType("active", node.value("active", json(true)).is_boolean(), "true or false");
  checkType("keepAlive", node.value("keepAlive", json(true)).is_boolean(), "true or false");
  if (node.contains("layer")) {
    const json& l = node["layer"];
    // Read as 64 bits so that a large number cannot wrap into the range: 4294967296 cut to 32 bits
    // would pass as layer 0. For a name it counts whether a layer was found, not its number, so
    // the name of layer 0 is accepted.
    bool ok = (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < Layers::Count) ||
              (l.is_string() && Layers::NameToLayer(l.get<std::string>()));
    if (!ok) fail(place + ".layer", "expected a layer number 0..31 or a layer name");
  }
  for (const char* key : {"position", "rotation", "scale"}) {
    if (!node.contains(key)) continue;
    float v[3];
    std::string error;
    if (!codec::ReadFloats(node[key], v, 3, error)) fail(place + "." + key, error);
  }
  if (node.contains("template")) {
    if (!node["template"].is_string()) {
      fail(place + ".template", "expected a template resource path");
    } else {
      std::string path = node["template"].get<std::string>();
      std::string error;
      // A nested template is built in place, so one that contained itself would never finish
      // building. The test must come before LoadTemplate, which would start validating the same
      // path again.
      if (State().templatesInProgress.count(path))
        fail(place + ".template", "template '" + path + "' contains itself");
      else if (!Assets::LoadTemplate(path, error))
        fail(place + ".template", error);
    }
  }
  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) {
      fail(place + ".components", "expected a list");
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        std::string cplace = place + "/components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          fail(cplace, "expected { \"type\": <component name>, ... }");
          continue;
        }
        std::string type = c["type"].get<std::string>();
        cplace += " (" + type + ")";
        for (auto& [key, _] : c.items())
          if (!kComponentKeys.count(key)) fail(cplace, "unknown key '" + key + "'");
        if (c.contains("enabled") && !c["enabled"].is_boolean()) fail(cplace + ".enabled", "expected true or false");
        const ClassInfo* info = Registry::Find(type);
        if (!info) {
          fail(cplace, "unknown component '" + type + "'");
          continue;
        }
        if (!info->create) {
          fail(cplace, "component '" + type + "' cannot be created from content");
          continue;
        }
        if (!c.contains("fields")) continue;
        if (!c["fields"].is_object()) {
          fail(cplace + ".fields", "expected an object");
          continue;
        }
        // The context owns the trial component, not this loop, because fixups may write to it when
        // Validate runs them after all nodes were visited.
        ctx.scratch.push_back(info->create());
        Component& scratch = *ctx.scratch.back();
        for (auto& [fieldName, value] : c["fields"].items()) {
          const FieldInfo* field = info->FindField(fieldName);
          std::string fplace = cplace + "." + fieldName;
          if (!field) {
            fail(fplace, "unknown field '" + fieldName + "'");
            continue;
          }
          std::string error;
          // Set before the field is, because ResolveObject stores this place beside the path it is
          // asked for.
          ctx.place = fplace;
          if (!field->set(scratch, value, ctx, error)) fail(fplace, error);
        }
      }
    }
  }
  if (node.contains("children")) {
    const json& list = node["children"];
    if (!list.is_array()) return fail(place + ".children", "expected a list");
    for (size_t i = 0; i < list.size(); ++i)
      ValidateNode(list[i], place + "/children[" + std::to_string(i) + "]", ctx, errors, depth + 1);
  }
}

// --- instantiation ------------------------------------------------------------------------------

class InstanceContext : public LoadContext {
 public:
  TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error) override {
    return Assets::LoadTemplate(resourcePath, error);
  }
  // Looks a path up among the built objects. In a scene "Dock/Crane" finds the root Dock and
  // searches below it for "Crane"; in a template the whole path is searched below the root. As in
  // JsonPathResolves, the first root of that name decides, even if it lacks the rest of the path.
  Object* ResolveObject(std::string_view path) override {
    if (!isScene) {
      Object* r = roots.empty() ? nullptr : roots[0].get();
      if (!r) return nullptr;
      Transform* t = r->transform().Find(path);
      return t ? &t->object() : nullptr;
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots) {
      if (!r || r->name != first) continue;
      if (slash == std::string_view::npos) return r.get();
      Transform* t = r->transform().Find(path.substr(slash + 1));
      return t ? &t->object() : nullptr;
    }
    return nullptr;
  }
  std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                         std::string& error) override {
    return Assets::LoadShared(kind, name, error);
  }
  bool isScene = false;
  std::vector<Ref<Object>> roots;
};

// Turns checked descriptions into objects. Each use of a template gets its own context, since the
// object paths inside it start at that template's root and its messages name its file. Callers
// build, enter the roots in their context and then call Finish once.
struct Builder {
  Runtime& runtime;
  // Held by pointer because Build keeps references to contexts while nested calls add more;
  // growing the vector moves the pointers, not the contexts.
  std::vector<std::unique_ptr<InstanceContext>> contexts;

  Object* Build(const json& node, Transform* parent, InstanceContext& ctx, const std::string& place) {
    Object* obj = nullptr;
    if (node.contains("template") && node["template"].is_string()) {
      std::string error;
      TemplateRef t = Assets::LoadTemplate(node["template"].get<std::string>(), error);
      // The node is dropped with everything below it, but the caller's loop goes on with its
      // siblings.
      if (!t) {
        Log::Error(error);
        return nullptr;
      }
      auto nested = std::make_unique<InstanceContext>();
      nested->file = t->file();
      InstanceContext& nctx = *nested;
      contexts.push_back(std::move(nested));
      // The template's root becomes the node's own object rather than a child of it, hence the
      // same parent. The node's properties are then applied on top with the outer context, so
      // paths in components added by the node are resolved in the outer description.
      obj = Build(t->root(), parent, nctx, "root");
      if (!obj) return nullptr;
      nctx.roots.emplace_back(obj);
    } else {
      obj = runtime.CreateObject("Object", parent);
    }
    ApplyProperties(node, *obj, ctx, place);
    return obj;
  }

  // Applies just the keys that are present, so on a template's object the missing ones leave the
  // template's values standing, while components and children are added to those it brought. The
  // get calls throw on a wrong type, so the node must have passed ValidateNode.
  void ApplyProperties(const json& node, Object& obj, InstanceContext& ctx, const std::string& place) {
    if (node.contains("name")) obj.name = node["name"].get<std::string>();
    if (node.contains("tag")) obj.tag = node["tag"].get<std::string>();
    if (node.contains("layer")) {
      const json& l = node["layer"];
      obj.layer = l.is_string() ? Layers::NameToLayer(l.get<std::string>()).value_or(0) : l.get<int>();
    }
    if (node.contains("active")) obj.SetActive(node["active"].get<bool>());
    std::string ignored;
    float v[3];
    Transform& t = obj.transform();
    if (node.contains("position") && codec::ReadFloats(node["position"], v, 3, ignored))
      t.SetLocalPosition({v[0], v[1], v[2]});
    if (node.contains("rotation") && codec::ReadFloats(node["rotation"], v, 3, ignored))
      t.SetLocalRotation(Quaternion::Euler(v[0], v[1], v[2]));
    if (node.contains("scale") && codec::ReadFloats(node["scale"], v, 3, ignored))
      t.SetLocalScale({v[0], v[1], v[2]});
    if (node.contains("components")) {
      const json& list = node["components"];
      for (size_t i = 0; i < list.size(); ++i) AddComponent(list[i], obj, ctx, place + "/components[" + std::to_string(i) + "]");
    }
    if (node.contains("children")) {
      const json& list = node["children"];
      for (size_t i = 0; i < list.size(); ++i)
        Build(list[i], &obj.transform(), ctx, place + "/children[" + std::to_string(i) + "]");
    }
    // Has an effect on root objects alone; a template with keepAlive that is nested under a parent
    // ignores it. A node's false does not undo a true in its template, whose properties were
    // applied earlier.
    if (node.value("keepAlive", false) && !obj.transform().parent()) obj.KeepAlive();
  }

  void AddComponent(const json& c, Object& obj, InstanceContext& ctx, const std::string& place) {
    std::string type = c.value("type", std::string());
    const ClassInfo* info = Registry::Find(type);
    if (!info || !info->create) {
      Log::Error(ctx.file + ": " + place + ": unknown component '" + type + "'");
      return;
    }
    std::unique_ptr<Component> component = info->create();
    if (c.contains("enabled")) component->SetEnabled(c["enabled"].get<bool>());
    // The pointer is kept because ownership passes to the object here, and the fields are set
    // afterwards on the component in its place. A field that fails is logged and the remaining
    // ones are still set.
    Component* added = obj.AddComponent(std::move(component));
    if (!c.contains("fields")) return;
    for (auto& [fieldName, value] : c["fields"].items()) {
      const FieldInfo* field = info->FindField(fieldName);
      ctx.place = place + " (" + type + ")." + fieldName;
      std::string error;
      if (!field)
        Log::Error(ctx.file + ": " + ctx.place + ": unknown field");
      else if (!field->set(*added, value, ctx, error))
        Log::Error(ctx.file + ": " + ctx.place + ": " + error);
    }
  }

  // Must run after the last Build and after the roots were entered in their contexts: a fixup that
  // resolves an object path searches those roots. Errors are logged and the objects stay.
  void Finish() {
    for (size_t i = 0; i < contexts.size(); ++i) {
      contexts[i]->RunFixups();
      for (auto& e : contexts[i]->errors) Log::Error(e);
    }
  }
};

}  // namespace

const fs::path& Assets::Root() { return State().root; }
void Assets::SetRoot(fs::path root) {
  State().root = std::move(root);
  // Cache keys do not contain the root, so entries from the old folder would otherwise answer for
  // the same paths in the new one. Registered kinds are kept.
  ClearCache();
}

void Assets::ClearCache() {
  State().templates.clear();
  State().shared.clear();
}

std::optional<json> Assets::LoadJson(const fs::path& relativePath, std::string& error) {
  fs::path file = Root() / relativePath;
  auto text = ReadWholeFile(file);
  if (!text) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return ParseJson(*text, file.string(), error);
}

std::vector<std::string> Assets::Validate(const json& objects, bool isScene, const std::string& file) {
  std::vector<std::string> errors;
  ValidationContext ctx;
  ctx.file = file;
  std::vector<const json*> roots;
  if (!objects.is_array()) {
    errors.push_back(file + ": expected a list of objects");
    return errors;
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    roots.push_back(&objects[i]);
    ValidateNode(objects[i], (isScene ? "objects[" + std::to_string(i) + "]" : std::string("root")), ctx,
                 errors, 0);
  }
  // Run before the noted paths are checked, because a fixup may still call ResolveObject and add
  // to them. The scratch components live in ctx and still exist at this point.
  ctx.RunFixups();
  for (auto& [path, place] : ctx.referencedPaths)
    if (!JsonPathResolves(roots, isScene, path))
      errors.push_back(file + ": " + place + ": no object at path '" + path + "'");
  return errors;
}

// Returns the cached template or reads, validates and caches it. A failure leaves null and a
// message in error and is not cached, so the next request reads the file again. The nested
// templates a file uses are loaded, and cached, on the way.
TemplateRef Assets::LoadTemplate(std::string_view resourcePath, std::string& error) {
  AssetState& s = State();
  if (auto it = s.templates.find(resourcePath); it != s.templates.end()) return it->second;
  if (!ValidAssetName(resourcePath)) {
    error = "invalid template path '" + std::string(resourcePath) + "'";
    return nullptr;
  }
  fs::path relative = fs::path("templates") / (std::string(resourcePath) + ".json");
  std::string file = (Root() / relative).string();
  auto root = LoadJson(relative, error);
  if (!root) {
    // Replaces the general "cannot be read" only if the file is absent; for a file that exists,
    // the read or parse message stays.
    if (!fs::exists(Root() / relative)) error = "no template '" + std::string(resourcePath) + "' (" + file + ")";
    return nullptr;
  }
  s.templatesInProgress.emplace(resourcePath);
  // Validate takes a list of roots, so the root is wrapped in one. The list holds a copy, which
  // leaves *root free to be moved into the template below.
  json list = json::array({*root});
  auto errors = Validate(list, false, file);
  s.templatesInProgress.erase(std::string(resourcePath));
  if (!errors.empty()) {
    error = errors.front();
    for (size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
    return nullptr;
  }
  auto t = std::make_shared<const Template>(std::string(resourcePath), std::move(*root), file);
  s.templates.emplace(std::string(resourcePath), t);
  return t;
}

TemplateRef Assets::LoadTemplate(std::string_view resourcePath) {
  std::string error;
  TemplateRef t = LoadTemplate(resourcePath, error);
  if (!t) Log::Error(error);
  return t;
}

// Builds a copy of a template under parent, or as a root object if parent is null. After
// BeginConstruction every way out has to call EndConstruction, with null if nothing was built.
Object* Assets::Instantiate(const TemplateRef& t, Transform* parent) {
  if (!t) {
    Log::Error("Instantiate: no template");
    return nullptr;
  }
  Runtime& runtime = Runtime::Current();
  Builder builder{runtime, {}};
  auto ctx = std::make_unique<InstanceContext>();
  ctx->file = t->file();
  InstanceContext& root = *ctx;
  builder.contexts.push_back(std::move(ctx));
  runtime.BeginConstruction();
  Object* obj = builder.Build(t->root(), parent, root, "root");
  if (!obj) {
    runtime.EndConstruction(nullptr);
    return nullptr;
  }
  root.roots.emplace_back(obj);
  // Replaces the name the description gave, so a template named "Scout" yields "Scout(Clone)".
  // Object paths within the template start below the root and do not depend on this name.
  obj->name = t->name() + "(Clone)";
  builder.Finish();
  runtime.EndConstruction(obj);
  return obj;
}

Object* Assets::Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent) {
  return InstantiateWith(t, position, rotation, parent, {});
}

Object* Assets::InstantiateWith(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                                Transform* parent, const std::function<void(Object&)>& prepare) {
  Runtime& runtime = Runtime::Current();
  // Place the root before its callbacks run, as if it had been created there.
  runtime.BeginConstruction();
  // Instantiate opens and closes a construction of its own inside the one opened here. The outer
  // one holds the callbacks back until the placing and prepare are done, so prepare can still set
  // values that those callbacks will read.
  Object* obj = Instantiate(t, parent);
  if (obj) {
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    if (prepare) prepare(*obj);
    runtime.EndConstruction(obj);
  } else {
    runtime.EndConstruction(nullptr);
  }
  return obj;
}

// Builds a scene's objects without validating them, so sceneObjects should have passed Validate
// with isScene set. A root that cannot be built is left out, so positions in the result may differ
// from those in the list.
std::vector<Object*> Assets::InstantiateScene(const json& sceneObjects, int sceneIndex, const std::string& file) {
  Runtime& runtime = Runtime::Current();
  Builder builder{runtime, {}};
  auto ctx = std::make_unique<InstanceContext>();
  ctx->file = file;
  ctx->isScene = true;
  InstanceContext& root = *ctx;
  builder.contexts.push_back(std::move(ctx));
  std::vector<Object*> roots;
  runtime.BeginConstruction();
  for (size_t i = 0; i < sceneObjects.size(); ++i) {
    Object* obj = builder.Build(sceneObjects[i], nullptr, root, "objects[" + std::to_string(i) + "]");
    if (!obj) continue;
    // A root that is kept alive does not get this scene's index.
    if (!obj->keepAlive()) obj->scene = sceneIndex;
    root.roots.emplace_back(obj);
    roots.push_back(obj);
  }
  // Comes before the constructions end, so callbacks find the object references already resolved.
  builder.Finish();
  // Callbacks run root by root, in file order, once every object of the scene exists.
  for (size_t i = 0; i + 1 < roots.size(); ++i) runtime.BeginConstruction();
  // Begin and end calls must balance. Three roots make one begin above and two in the loop,
  // matched by three ends; with no roots the single begin is closed here.
  if (roots.empty()) runtime.EndConstruction(nullptr);
  for (Object* r : roots) runtime.EndConstruction(r);
  return roots;
}

void Assets::RegisterSharedKind(std::string kind, std::string folder, SharedLoader loader) {
  // Registering a kind again replaces its folder and loader, but assets already cached under it
  // stay until ClearCache.
  State().kinds[std::move(kind)] = {std::move(folder), std::move(loader)};
}

std::shared_ptr<const void> Assets::LoadShared(std::string_view kind, std::string_view name, std::string& error) {
  AssetState& s = State();
  // The kind is part of the key, so assets of two kinds may share a name. With kind "curve" in
  // folder "curves", the name "ui/fade" has the key "curve:ui/fade" and the file
  // curves/ui/fade.json below the root.
  std::string key = std::string(kind) + ":" + std::string(name);
  if (auto it = s.shared.find(key); it != s.shared.end()) return it->second;
  auto k = s.kinds.find(kind);
  if (k == s.kinds.end()) {
    error = "no asset kind '" + std::string(kind) + "'";
    return nullptr;
  }
  if (!ValidAssetName(name)) {
    error = "invalid " + std::string(kind) + " name '" + std::string(name) + "'";
    return nullptr;
  }
  fs::path relative = fs::path(k->second.folder) / (std::string(name) + ".json");
  auto root = LoadJson(relative, error);
  if (!root) return nullptr;
  auto asset = k->second.loader(*root, (Root() / relative).string(), error);
  // A null from the loader is passed on with the loader's error and not cached, so a later call
  // tries again.
  if (asset) s.shared.emplace(std::move(key), asset);
  return asset;
}

std::vector<SceneInfo> Assets::Scenes() {
  std::vector<SceneInfo> out;
  std::error_code ec;
  // Two digits, a dash and a name: "03-Harbour.json" is scene 3, "Harbour", while "3-Harbour.json"
  // is skipped without a message.
  static const std::regex pattern(R"(^(\d{2})-([A-Za-z0-9_-]+)\.json$)");
  // With the error code the constructor does not throw: if the folder is missing, the loop has
  // nothing to visit and the list is empty.
  for (auto& entry : fs::directory_iterator(Root() / "scenes", ec)) {
    std::smatch m;
    std::string file = entry.path().filename().string();
    if (!std::regex_match(file, m, pattern)) continue;
    out.push_back({std::stoi(m[1]), m[2], entry.path()});
  }
  // Directory order is unspecified, so the list is sorted by index. Two files with the same number
  // may come in either order.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.index < b.index; });
  return out;
}

std::optional<SceneInfo> Assets::FindScene(int index) {
  // Reads the folder again on each call, so the result reflects the files present now.
  for (auto& s : Scenes())
    if (s.index == index) return s;
  return std::nullopt;
}

}  // namespace engine
