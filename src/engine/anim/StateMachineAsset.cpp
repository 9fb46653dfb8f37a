/*
 * Turns the JSON description of a state machine into a StateMachineAsset and answers name lookups
 * on the result. Parse reads the parameters first, then each layer, because conditions are stored
 * as indexes into the parameter list; within a layer all states are read before any transition,
 * since a transition may name a later state. Problems are gathered in the parser's error list, and
 * one entry there is enough to drop the whole asset. Hook fields are tried out on a throwaway
 * hook, which can load further assets and so re-enter Parse; a process-wide set of files being
 * parsed stops such cycles. Loading by name and by component field both go through the kind
 * registered with Assets.
 */
#include "engine/anim/StateMachineAsset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/anim/StateHook.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Bounds on what one file may declare; content far beyond these is a mistake, not a machine.
constexpr size_t kMaxName = 200;
constexpr size_t kMaxParameters = 1024;
constexpr size_t kMaxLayers = 64;
constexpr size_t kMaxStates = 4096;
constexpr size_t kMaxEvents = 1024;
constexpr size_t kMaxHooks = 64;
constexpr size_t kMaxTransitions = 1024;
constexpr size_t kMaxConditions = 64;
// Caps a state's length and a transition's duration, the latter whether or not "fixedDuration" is
// set.
constexpr double kMaxSeconds = 3600.0;
constexpr double kMaxSpeed = 1000.0;

// CheckKeys rejects what these sets do not list, so a new key has to be added here as well as read
// by its Parse method.
const std::set<std::string, std::less<>> kRootKeys = {"parameters", "layers"};
const std::set<std::string, std::less<>> kParameterKeys = {"name", "type", "default"};
const std::set<std::string, std::less<>> kLayerKeys = {"name", "weight", "entry", "states", "anyState"};
const std::set<std::string, std::less<>> kStateKeys = {"name", "length", "loop", "speed",
                                                       "events", "hooks", "transitions"};
const std::set<std::string, std::less<>> kEventKeys = {"time", "method", "int", "float", "string", "template"};
const std::set<std::string, std::less<>> kHookKeys = {"type", "fields"};
const std::set<std::string, std::less<>> kTransitionKeys = {
    "to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"};
const std::set<std::string, std::less<>> kConditionKeys = {"parameter", "mode", "value"};

// Resource paths from content: parts of letters, digits and a few marks separated by '/'.
bool ValidResourcePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxName || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  // Looks at one part per pass: for "a/b" the first pass takes "a" and sets start to 2, the second
  // finds no further slash, takes "b" and leaves. "a//b" gives an empty part and is refused; ".."
  // is refused because it would step out of the folder the path is later joined to.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.' ||
            c == '(' || c == ')'))
        return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// With the error_code overload a file system error counts as "not there" instead of throwing out
// of the parser.
bool TemplateFileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(Assets::Root() / "templates" / (path + ".json"), ec);
}

// Field values of hooks are checked on a scratch hook. Templates are only checked to exist (they
// load when the hook is created), other shared assets load as usual.
class HookValidationContext : public LoadContext {
 public:
  TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error) override {
    std::string path(resourcePath);
    if (!ValidResourcePath(path)) {
      error = "invalid template path '" + path + "'";
      return nullptr;
    }
    if (!TemplateFileExists(path)) {
      error = "no template '" + path + "'";
      return nullptr;
    }
    return std::make_shared<Template>(path, json::object(), "");
  }
  // Finds nothing by design: a state machine file has no objects to point at, and ParseHook
  // reports what RunFixups could not resolve.
  Object* ResolveObject(std::string_view) override { return nullptr; }
  std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                         std::string& error) override {
    // This is a real load, so a hook field naming a state machine can run Parse again while the
    // outer Parse is still on the stack.
    return Assets::LoadShared(kind, name, error);
  }
};

// Files whose loader is running: a state machine that reaches itself through a hook field fails
// instead of recursing.
std::set<std::string>& FilesInProgress() {
  // One set for the whole process, created on first use so that it does not depend on the order of
  // static initialisation. It has no lock, so state machines must not be parsed on several threads
  // at once.
  static std::set<std::string> files;
  return files;
}

// The Parse methods write straight into the asset being built and may leave an element half filled
// after an error. That is acceptable only because StateMachineAsset::Parse throws the asset away
// once `errors` is not empty, so a method that skips something must call Fail.
class Parser {
 public:
  Parser(const std::string& file) : file_(file) {}

  std::vector<std::string> errors;

  void Fail(const std::string& place, const std::string& message) {
    errors.push_back(file_ + ": " + place + ": " + message);
  }

  // Expects an object; callers test that first. It reports each unknown key and lets parsing
  // continue.
  void CheckKeys(const json& node, const std::set<std::string, std::less<>>& allowed, const std::string& place) {
    for (auto& [key, _] : node.items())
      if (!allowed.count(key)) Fail(place, "unknown key '" + key + "'");
  }

  // True means `out` was written. False covers both an absent key and a malformed value, so a
  // caller that must tell them apart has to test `contains` itself, as ParseLayer does.
  bool ReadName(const json& node, const char* key, const std::string& place, std::string& out, bool required) {
    if (!node.contains(key)) {
      if (required) Fail(place, std::string("missing \"") + key + "\"");
      return false;
    }
    // The const operator[] of the JSON library must not be given a missing key, which is why the
    // `contains` test comes first here and in the other readers.
    const json& v = node[key];
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>().size() > kMaxName) {
      Fail(place + "." + key, "expected a non-empty text of at most 200 characters");
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  // A finite number in [lo, hi]; keeps `out` when the key is absent.
  bool ReadNumber(const json& node, const char* key, const std::string& place, double lo, double hi,
                  float& out) {
    // True means "nothing wrong", not "a value was read". Callers for which the key is mandatory
    // check for it separately, as for "length", "time" and "value".
    if (!node.contains(key)) return true;
    const json& v = node[key];
    // The type test has to come first, because get<double> throws on a value that is not a number.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
      Fail(place + "." + key, "expected a number from " + Format(lo) + " to " + Format(hi));
      return false;
    }
    // The range was checked as double before narrowing; even the widest bounds used here, -3.4e38
    // to 3.4e38, fit in a float, so the result stays finite.
    out = static_cast<float>(v.get<double>());
    return true;
  }

  bool ReadBool(const json& node, const char* key, const std::string& place, bool& out) {
    if (!node.contains(key)) return true;
    if (!node[key].is_boolean()) {
      Fail(place + "." + key, "expected true or false");
      return false;
    }
    out = node[key].get<bool>();
    return true;
  }

  // Null stands for an absent list as well as a rejected one; only the latter adds an error. The
  // pointer refers into `node`, so it is valid only while that JSON lives.
  const json* ReadList(const json& node, const char* key, const std::string& place, size_t max) {
    if (!node.contains(key)) return nullptr;
    const json& v = node[key];
    if (!v.is_array()) {
      Fail(place + "." + key, "expected a list");
      return nullptr;
    }
    if (v.size() > max) {
      Fail(place + "." + key, "more than " + std::to_string(max) + " entries");
      return nullptr;
    }
    return &v;
  }

  static std::string Format(double v) {
    // Whole numbers print without decimals, 3600.0 as "3600". The size limit keeps the cast within
    // the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
    // std::to_string writes six decimals, so 1.5 arrives as "1.500000" and is cut back to "1.5".
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
  }

  // The position in `out` becomes the index that conditions store. A skipped entry would shift the
  // later ones, but each skip follows an error, so shifted indexes never reach a finished asset.
  void ParseParameters(const json& root, std::vector<ParameterDef>& out) {
    const json* list = ReadList(root, "parameters", "parameters", kMaxParameters);
    if (!list) return;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < list->size(); ++i) {
      const json& p = (*list)[i];
      std::string place = "parameters[" + std::to_string(i) + "]";
      if (!p.is_object()) {
        Fail(place, "expected { \"name\": ..., \"type\": ... }");
        continue;
      }
      CheckKeys(p, kParameterKeys, place);
      ParameterDef def;
      if (!ReadName(p, "name", place, def.name, true)) continue;
      place += " (" + def.name + ")";
      // A duplicate is reported but still parsed, so that errors in its type or default show up in
      // the same run.
      if (!seen.insert(def.name).second) Fail(place, "a second parameter named '" + def.name + "'");
      // A missing or non-text type becomes an empty text and ends in the error branch below.
      std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
      if (type == "bool") def.kind = ParameterKind::Bool;
      else if (type == "int") def.kind = ParameterKind::Int;
      else if (type == "float") def.kind = ParameterKind::Float;
      else if (type == "trigger") def.kind = ParameterKind::Trigger;
      else {
        Fail(place + ".type", "expected \"bool\", \"int\", \"float\" or \"trigger\"");
        continue;
      }
      if (p.contains("default")) {
        const json& d = p["default"];
        switch (def.kind) {
          case ParameterKind::Bool:
          case ParameterKind::Trigger:
            if (!d.is_boolean()) Fail(place + ".default", "expected true or false");
            else def.defaultBool = d.get<bool>();
            break;
          case ParameterKind::Int:
            // The value is compared as 64 bits, so 3000000000 is rejected instead of being cut to
            // 32 bits. A default written as 1.0 is a floating-point value to the JSON library and
            // is rejected too.
            if (!d.is_number_integer() || d.get<int64_t>() < INT32_MIN || d.get<int64_t>() > INT32_MAX)
              Fail(place + ".default", "expected a 32-bit integer");
            else def.defaultInt = static_cast<int>(d.get<int64_t>());
            break;
          case ParameterKind::Float:
            ReadNumber(p, "default", place, -3.4e38, 3.4e38, def.defaultFloat);
            break;
        }
      }
      out.push_back(std::move(def));
    }
  }

  // A linear search, because the asset's sorted parameter index is built only after all layers are
  // parsed.
  int FindParameter(const std::vector<ParameterDef>& params, std::string_view name) {
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void ParseCondition(const json& c, const std::string& place, const std::vector<ParameterDef>& params,
                      TransitionDef& t) {
    // Fail returns void, so `return Fail(...)` reports and leaves in one statement; the condition
    // is then not added.
    if (!c.is_object()) return Fail(place, "expected { \"parameter\": ..., \"mode\": ... }");
    CheckKeys(c, kConditionKeys, place);
    std::string name;
    if (!ReadName(c, "parameter", place, name, true)) return;
    int index = FindParameter(params, name);
    if (index < 0) return Fail(place + ".parameter", "unknown parameter '" + name + "'");
    const ParameterDef& p = params[static_cast<size_t>(index)];
    ConditionDef cond;
    cond.parameter = index;
    cond.kind = p.kind;
    std::string mode;
    // "mode" may be left out for triggers and for bools, where it means "true". Numbers have no
    // natural default comparison and must name one.
    if (c.contains("mode")) {
      if (!c["mode"].is_string()) return Fail(place + ".mode", "expected a text");
      mode = c["mode"].get<std::string>();
    } else if (p.kind == ParameterKind::Trigger) {
      mode = "trigger";
    } else if (p.kind == ParameterKind::Bool) {
      mode = "true";
    } else {
      return Fail(place, "missing \"mode\" for " + std::string(ParameterKindName(p.kind)) + " parameter '" +
                             name + "'");
    }
    bool needsValue = false;
    // The parameter's kind decides which modes are allowed, so a bool with "greater" is an error
    // here and not a condition that needs handling at run time.
    switch (p.kind) {
      case ParameterKind::Bool:
        if (mode == "true") cond.mode = ConditionMode::True;
        else if (mode == "false") cond.mode = ConditionMode::False;
        else return Fail(place + ".mode", "a bool condition is \"true\" or \"false\", not '" + mode + "'");
        break;
      case ParameterKind::Trigger:
        if (mode != "trigger")
          return Fail(place + ".mode", "a trigger condition is \"trigger\", not '" + mode + "'");
        cond.mode = ConditionMode::Trigger;
        break;
      case ParameterKind::Int:
      case ParameterKind::Float:
        if (mode == "greater") cond.mode = ConditionMode::Greater;
        else if (mode == "less") cond.mode = ConditionMode::Less;
        else if (mode == "equals") cond.mode = ConditionMode::Equals;
        else if (mode == "notEquals") cond.mode = ConditionMode::NotEquals;
        else
          return Fail(place + ".mode", "a number condition is \"greater\", \"less\", \"equals\" or "
                                       "\"notEquals\", not '" + mode + "'");
        needsValue = true;
        break;
    }
    if (!needsValue) {
      // No return here: the condition is still added, but the reported error makes ParseLayer drop
      // the transition.
      if (c.contains("value")) Fail(place + ".value", "a " + std::string(ParameterKindName(p.kind)) +
                                                          " condition takes no value");
    } else if (!c.contains("value")) {
      return Fail(place, "missing \"value\"");
    } else if (p.kind == ParameterKind::Int) {
      const json& v = c["value"];
      if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        return Fail(place + ".value", "expected a 32-bit integer");
      cond.intValue = static_cast<int>(v.get<int64_t>());
    } else if (!ReadNumber(c, "value", place, -3.4e38, 3.4e38, cond.floatValue)) {
      return;
    }
    t.conditions.push_back(cond);
  }

  // `to` is resolved later, once every state name of the layer is known.
  void ParseTransition(const json& node, const std::string& place, const std::vector<ParameterDef>& params,
                       bool anyState, TransitionDef& t, std::string& to) {
    if (!node.is_object()) return Fail(place, "expected { \"to\": ..., ... }");
    CheckKeys(node, kTransitionKeys, place);
    ReadName(node, "to", place, to, true);
    // Must be set before the ReadBool below, which leaves it untouched when the key is absent. An
    // any-state transition therefore does not restart its own destination unless the file asks for
    // it, while a state's own transition may.
    t.canTransitionToSelf = !anyState;
    if (const json* conds = ReadList(node, "conditions", place, kMaxConditions))
      for (size_t i = 0; i < conds->size(); ++i)
        ParseCondition((*conds)[i], place + ".conditions[" + std::to_string(i) + "]", params, t);
    if (node.contains("exitTime")) {
      // Set even if the number turns out to be invalid, so that one bad exit time does not also
      // bring the "needs a condition or an exit time" error.
      t.hasExitTime = true;
      ReadNumber(node, "exitTime", place, 0.0, 1e6, t.exitTime);
    }
    ReadNumber(node, "duration", place, 0.0, kMaxSeconds, t.duration);
    ReadBool(node, "fixedDuration", place, t.fixedDuration);
    ReadNumber(node, "offset", place, 0.0, 1e6, t.offset);
    ReadBool(node, "canTransitionToSelf", place, t.canTransitionToSelf);
    // Counts the entries in the file, not those accepted into `t`, so a rejected condition is not
    // reported a second time as missing. With neither a condition nor an exit time, nothing would
    // hold the transition back.
    bool hasConditions = node.contains("conditions") && node["conditions"].is_array() &&
                         !node["conditions"].empty();
    if (!hasConditions && !t.hasExitTime)
      Fail(place, "a transition needs a condition or an exit time");
  }

  void ParseEvent(const json& e, const std::string& place, StateDef& state) {
    if (!e.is_object()) return Fail(place, "expected { \"time\": ..., \"method\": ... }");
    CheckKeys(e, kEventKeys, place);
    EventDef ev;
    if (!e.contains("time")) return Fail(place, "missing \"time\"");
    // The event must lie within the clip, its end included, so state.length has to be read before
    // any event.
    if (!ReadNumber(e, "time", place, 0.0, state.length, ev.time)) return;
    if (!ReadName(e, "method", place, ev.method, true)) return;
    int args = 0;
    // Counts the argument keys present, so "int" together with "string" is refused rather than one
    // being silently preferred. With none, the event keeps the default argument kind.
    for (const char* key : {"int", "float", "string", "template"}) args += e.contains(key) ? 1 : 0;
    if (args > 1) return Fail(place, "an event takes at most one argument");
    if (e.contains("int")) {
      const json& v = e["int"];
      if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        return Fail(place + ".int", "expected a 32-bit integer");
      ev.argKind = ArgKind::Int;
      ev.arg = static_cast<int>(v.get<int64_t>());
    } else if (e.contains("float")) {
      float f = 0.f;
      if (!ReadNumber(e, "float", place, -3.4e38, 3.4e38, f)) return;
      ev.argKind = ArgKind::Float;
      ev.arg = f;
    } else if (e.contains("string")) {
      if (!e["string"].is_string()) return Fail(place + ".string", "expected a text");
      ev.argKind = ArgKind::String;
      ev.arg = e["string"].get<std::string>();
    } else if (e.contains("template")) {
      const json& v = e["template"];
      // The path is checked before TemplateFileExists builds a file name from it.
      if (!v.is_string() || !ValidResourcePath(v.get_ref<const std::string&>()))
        return Fail(place + ".template", "expected a template resource path");
      if (!TemplateFileExists(v.get<std::string>()))
        return Fail(place + ".template", "no template '" + v.get<std::string>() + "'");
      ev.argKind = ArgKind::Template;
      ev.templatePath = v.get<std::string>();
    }
    // An event at 0.5 s in a 2 s clip gets 0.25, the unit in which states advance; one at the very
    // end gets 1.0.
    ev.normalizedTime = static_cast<double>(ev.time) / static_cast<double>(state.length);
    state.events.push_back(std::move(ev));
  }

  // Checks the class and every field by setting them on a scratch hook that is destroyed on
  // return. The asset keeps only the class and the raw field JSON, so no hook instance is shared
  // through it.
  void ParseHook(const json& h, const std::string& basePlace, StateDef& state) {
    std::string place = basePlace;
    if (!h.is_object() || !h.contains("type") || !h["type"].is_string())
      return Fail(place, "expected { \"type\": <state hook class>, \"fields\": { ... } }");
    std::string type = h["type"].get<std::string>();
    place += " (" + type + ")";
    CheckKeys(h, kHookKeys, place);
    const ClassInfo* info = Registry::Find(type);
    if (!info) return Fail(place, "unknown state hook class '" + type + "'");
    if (!info->create) return Fail(place, "'" + type + "' cannot be created from content");
    // The registry creates components of any sort, so an instance is needed to find out whether
    // the class is a StateHook.
    std::unique_ptr<Component> scratch = info->create();
    if (!dynamic_cast<StateHook*>(scratch.get())) return Fail(place, "'" + type + "' is not a state hook");
    HookDef def;
    def.type = info;
    def.fields = json::object();
    def.place = place;
    if (h.contains("fields")) {
      if (!h["fields"].is_object()) return Fail(place + ".fields", "expected an object");
      HookValidationContext ctx;
      ctx.file = file_;
      bool ok = true;
      for (auto& [fieldName, value] : h["fields"].items()) {
        std::string fplace = place + "." + fieldName;
        const FieldInfo* field = info->FindField(fieldName);
        if (!field) {
          Fail(fplace, "unknown field '" + fieldName + "'");
          // Goes on after a bad field so that all bad fields of the hook are reported together;
          // `ok` then keeps the hook out.
          ok = false;
          continue;
        }
        std::string error;
        ctx.place = fplace;
        if (!field->set(*scratch, value, ctx, error)) {
          Fail(fplace, error);
          ok = false;
        }
      }
      ctx.RunFixups();  // object references cannot resolve here
      // These bypass Fail because the context was given the file and the place itself.
      for (auto& e : ctx.errors) {
        errors.push_back(e + " (state hooks cannot refer to objects)");
        ok = false;
      }
      if (!ok) return;
      def.fields = h["fields"];
    }
    state.hooks.push_back(std::move(def));
  }

  void ParseState(const json& s, const std::string& basePlace, StateDef& state) {
    std::string place = basePlace;
    if (!s.is_object()) return Fail(place, "expected a state description");
    CheckKeys(s, kStateKeys, place);
    // A state without a usable name keeps its slot with an empty name, so the indexes of the
    // others still match the file.
    if (!ReadName(s, "name", place, state.name, true)) return;
    place += " (" + state.name + ")";
    // ReadNumber accepts an absent key, so a missing length needs its own error.
    if (!s.contains("length")) Fail(place, "missing \"length\" (clip seconds)");
    // Has to precede the events, which are bounded by this length and divided by it; the lower
    // bound keeps that division away from zero.
    ReadNumber(s, "length", place, 1e-4, kMaxSeconds, state.length);
    ReadBool(s, "loop", place, state.loop);
    ReadNumber(s, "speed", place, 0.0, kMaxSpeed, state.speed);
    if (const json* events = ReadList(s, "events", place, kMaxEvents))
      for (size_t i = 0; i < events->size(); ++i)
        ParseEvent((*events)[i], place + ".events[" + std::to_string(i) + "]", state);
    // Events are fired in time order whatever their order in the file. The sort is stable, so two
    // events at the same time keep their file order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const EventDef& a, const EventDef& b) { return a.normalizedTime < b.normalizedTime; });
    if (const json* hooks = ReadList(s, "hooks", place, kMaxHooks))
      for (size_t i = 0; i < hooks->size(); ++i)
        ParseHook((*hooks)[i], place + ".hooks[" + std::to_string(i) + "]", state);
  }

  // Works in two passes: states and their name index first, then transitions, whose destinations
  // are looked up in that index. `globalStates` runs on across layers and must be advanced once
  // per layer.
  void ParseLayer(const json& l, const std::string& place, const std::vector<ParameterDef>& params,
                  int& globalStates, LayerDef& layer) {
    if (!l.is_object()) return Fail(place, "expected a layer description");
    CheckKeys(l, kLayerKeys, place);
    // An unnamed layer is called after its place, for example "layers[1]". A malformed name has
    // already been reported and gets no substitute.
    if (!ReadName(l, "name", place, layer.name, false) && !l.contains("name")) layer.name = place;
    ReadNumber(l, "weight", place, 0.0, 1.0, layer.weight);
    const json* states = ReadList(l, "states", place, kMaxStates);
    if (!states || states->empty()) return Fail(place + ".states", "a layer needs at least one state");
    // Numbers states across layers: with 3 states in the first layer and 2 in the second, the
    // second starts at 3 and the asset's state count becomes 5.
    layer.firstGlobalState = globalStates;
    // Sized up front so that slot i belongs to entry i of the file even when a state is rejected;
    // the transition pass below relies on this.
    layer.states.resize(states->size());
    for (size_t i = 0; i < states->size(); ++i)
      ParseState((*states)[i], place + ".states[" + std::to_string(i) + "]", layer.states[i]);
    globalStates += static_cast<int>(layer.states.size());
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name.empty()) continue;
      // Compares with earlier states only and stops at the first match, so a repeated name gives
      // one error per repetition.
      for (size_t j = 0; j < i; ++j)
        if (layer.states[j].name == layer.states[i].name) {
          Fail(place + ".states[" + std::to_string(i) + "]", "a second state named '" + layer.states[i].name + "'");
          break;
        }
      layer.stateIndex.emplace_back(layer.states[i].name, static_cast<int>(i));
    }
    // Both findState below and StateMachineAsset::FindState search this by halving, so it must be
    // sorted before the first lookup.
    std::sort(layer.stateIndex.begin(), layer.stateIndex.end());
    auto findState = [&](const std::string& name) {
      // lower_bound gives the first name not less than the one sought, hence the equality test:
      // with "Idle" and "Run", looking for "Jump" lands on "Run" and yields -1.
      auto it = std::lower_bound(layer.stateIndex.begin(), layer.stateIndex.end(), name,
                                 [](const auto& e, const std::string& n) { return e.first < n; });
      return it != layer.stateIndex.end() && it->first == name ? it->second : -1;
    };
    std::string entry;
    if (ReadName(l, "entry", place, entry, false)) {
      layer.entry = findState(entry);
      if (layer.entry < 0) {
        Fail(place + ".entry", "unknown state '" + entry + "'");
        layer.entry = 0;
      }
    }
    auto parseTransitions = [&](const json& owner, const std::string& ownerPlace, bool anyState,
                                std::vector<TransitionDef>& out) {
      const char* key = anyState ? "anyState" : "transitions";
      const json* list = ReadList(owner, key, ownerPlace, kMaxTransitions);
      if (!list) return;
      for (size_t i = 0; i < list->size(); ++i) {
        std::string tplace = ownerPlace + "." + key + "[" + std::to_string(i) + "]";
        TransitionDef t;
        std::string to;
        // The error count tells whether this transition caused any error in itself, its conditions
        // or its destination; only one without errors is stored.
        size_t before = errors.size();
        ParseTransition((*list)[i], tplace, params, anyState, t, to);
        // An empty name has already been reported by ReadName, so it is not looked up as well.
        if (!to.empty()) {
          t.to = findState(to);
          if (t.to < 0) Fail(tplace + ".to", "unknown state '" + to + "'");
        }
        if (errors.size() == before) out.push_back(std::move(t));
      }
    };
    parseTransitions(l, place, true, layer.anyState);
    for (size_t i = 0; i < layer.states.size(); ++i) {
      const json& s = (*states)[i];
      // ParseState has already reported this entry.
      if (!s.is_object()) continue;
      std::string splace = place + ".states[" + std::to_string(i) + "] (" + layer.states[i].name + ")";
      parseTransitions(s, splace, false, layer.states[i].transitions);
    }
  }

 private:
  // A reference, so the file name passed in must outlive the parser.
  const std::string& file_;
};

// "<root>/statemachines/enemies/Guard.json" becomes "enemies/Guard". A file outside that folder
// has a relative path starting with "..", and only its stem "Guard" is used.
std::string NameFromFile(const std::string& file) {
  fs::path rel = fs::path(file).lexically_relative(Assets::Root() / "statemachines");
  if (rel.empty() || rel.native().starts_with("..")) return fs::path(file).stem().string();
  rel.replace_extension();
  // Uses '/' as separator on every platform, so a name does not depend on where it was loaded.
  return rel.generic_string();
}

// Exists for its initialiser, which registers the kind during static initialisation. Load and the
// field codec also call RegisterKind, so they work even if they run earlier than this.
[[maybe_unused]] const bool kKindRegistered = (StateMachineAsset::RegisterKind(), true);

}  // namespace

// Gives the same words ParseParameters accepts as "type", so error texts match what the author of
// the file wrote.
const char* ParameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Bool: return "bool";
    case ParameterKind::Int: return "int";
    case ParameterKind::Float: return "float";
    case ParameterKind::Trigger: return "trigger";
  }
  return "?";
}

void StateMachineAsset::RegisterKind() {
  // Makes repeated calls harmless, which matters because registration is requested from several
  // places.
  static bool done = false;
  if (done) return;
  done = true;
  // The pointer is passed on without its type; a null from Parse stays null and `error` holds the
  // reason.
  Assets::RegisterSharedKind(kKind, "statemachines",
                             [](const json& root, const std::string& file, std::string& error) {
                               return std::static_pointer_cast<const void>(
                                   Parse(root, file, NameFromFile(file), error));
                             });
}

std::shared_ptr<const StateMachineAsset> StateMachineAsset::Load(std::string_view name, std::string& error) {
  RegisterKind();
  return Assets::Load<StateMachineAsset>(kKind, name, error);
}

std::shared_ptr<const StateMachineAsset> StateMachineAsset::Parse(const json& root, const std::string& file,
                                                                  std::string name, std::string& error) {
  // The insertion fails when a Parse of the same file is still running further up the stack. This
  // return must stay ahead of `done`, whose destructor would otherwise remove the outer call's
  // entry.
  if (!FilesInProgress().insert(file).second) {
    error = file + ": the state machine refers to itself";
    return nullptr;
  }
  // Removes the entry on every way out, exceptions included. If it stayed behind, the next load of
  // this file would be refused as referring to itself.
  struct Done {
    const std::string& f;
    ~Done() { FilesInProgress().erase(f); }
  } done{file};

  Parser parser(file);
  auto asset = std::make_shared<StateMachineAsset>();
  asset->name_ = std::move(name);
  asset->file_ = file;
  if (!root.is_object()) {
    parser.Fail("root", "expected { \"parameters\": [...], \"layers\": [...] }");
  } else {
    parser.CheckKeys(root, kRootKeys, "root");
    parser.ParseParameters(root, asset->parameters_);
    const json* layers = parser.ReadList(root, "layers", "root", kMaxLayers);
    if (!layers || layers->empty()) {
      parser.Fail("layers", "a state machine needs at least one layer");
    } else {
      asset->layers_.resize(layers->size());
      int globalStates = 0;
      for (size_t i = 0; i < layers->size(); ++i)
        parser.ParseLayer((*layers)[i], "layers[" + std::to_string(i) + "]", asset->parameters_, globalStates,
                          asset->layers_[i]);
      asset->stateCount_ = globalStates;
    }
  }
  // The errors are joined one per line, and no partly filled asset is returned.
  if (!parser.errors.empty()) {
    error = parser.errors.front();
    for (size_t i = 1; i < parser.errors.size(); ++i) error += "\n" + parser.errors[i];
    return nullptr;
  }
  // Built last, when the names are known to be unique. The index stores positions, so the
  // parameters must not be reordered after this.
  for (size_t i = 0; i < asset->parameters_.size(); ++i)
    asset->parameterIndex_.emplace_back(asset->parameters_[i].name, static_cast<int>(i));
  std::sort(asset->parameterIndex_.begin(), asset->parameterIndex_.end());
  return asset;
}

namespace {
// Expects `index` sorted by name. Comparing as string_view avoids building a string for each
// lookup.
int FindSorted(const std::vector<std::pair<std::string, int>>& index, std::string_view name) {
  auto it = std::lower_bound(index.begin(), index.end(), name,
                             [](const auto& e, std::string_view n) { return std::string_view(e.first) < n; });
  return it != index.end() && it->first == name ? it->second : -1;
}
}  // namespace

int StateMachineAsset::FindParameter(std::string_view parameterName) const {
  return FindSorted(parameterIndex_, parameterName);
}

int StateMachineAsset::FindState(int layer, std::string_view stateName) const {
  // The sign is tested before the cast, which would turn -1 into a huge index. The result of the
  // lookup counts within the layer, not across layers.
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return -1;
  return FindSorted(layers_[static_cast<size_t>(layer)].stateIndex, stateName);
}

bool FieldCodec<std::shared_ptr<const StateMachineAsset>>::Set(std::shared_ptr<const StateMachineAsset>& f,
                                                               const json& v, LoadContext& ctx,
                                                               std::string& error) {
  // The comma does the work first and then supplies the return value; a JSON null clears the field
  // and counts as success.
  if (v.is_null()) return f.reset(), true;
  if (!v.is_string()) return error = "expected a state machine name", false;
  StateMachineAsset::RegisterKind();
  // Goes through the context rather than straight to Assets, so the caller's context decides how
  // shared assets are found.
  auto loaded = ctx.LoadShared(StateMachineAsset::kKind, v.get<std::string>(), error);
  // On failure the field keeps its previous value.
  if (!loaded) return false;
  // The cast back is valid because the loader registered for this kind produces only
  // StateMachineAsset objects.
  f = std::static_pointer_cast<const StateMachineAsset>(loaded);
  return true;
}

}  // namespace engine
