#pragma once
// A state machine asset: assets/statemachines/<name>.json, loaded once, validated, then shared by
// every StateMachine component that names it.
//
//   {
//     "parameters": [
//       { "name": "Attack", "type": "bool", "default": false },      // bool | int | float | trigger
//       { "name": "Hit", "type": "trigger" }
//     ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "entry": "Movement",             // entry: first state if absent
//       "states": [ {
//         "name": "Movement",                                        // also the clip's name
//         "length": 1.0, "loop": true, "speed": 1,                   // clip seconds; speed >= 0
//         "events": [ { "time": 0.5, "method": "Step", "float": 2 } ],  // at most one of
//                                                // "int", "float", "string", "template"
//         "hooks": [ { "type": "Recover", "fields": { "keepStunned": false } } ],
//         "transitions": [ {
//           "to": "BasicAttack",
//           "conditions": [ { "parameter": "Attack", "mode": "true" } ],
//           "exitTime": 0.9,           // optional, normalised time of the source state
//           "duration": 0.1,           // cross-fade; seconds, or a fraction of the source state's
//           "fixedDuration": true,     // length when fixedDuration is false
//           "offset": 0,               // normalised time the destination starts at
//           "canTransitionToSelf": true
//         } ]
//       } ],
//       "anyState": [ { "to": "hit1", "conditions": [ { "parameter": "Hit", "mode": "trigger" } ] } ]
//     } ]
//   }
//
// Condition modes: bool "true"/"false" (default "true"); int and float "greater", "less",
// "equals", "notEquals" with "value"; trigger "trigger" (the default). A transition needs a
// condition or an exit time. Any-state transitions default to canTransitionToSelf false, a
// state's own transitions to true.
//
// State hook fields are checked against the reflection registry when the asset loads; a template
// named by a hook field or an event is checked to exist and is loaded when it is used, so that a
// template and the state machine it names may refer to each other. Hook fields cannot refer to
// objects (a hook belongs to no object tree).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/MethodArg.h"

namespace engine {

struct ClassInfo;

enum class ParameterKind { Bool, Int, Float, Trigger };
const char* ParameterKindName(ParameterKind kind);

struct ParameterDef {
  std::string name;
  ParameterKind kind = ParameterKind::Float;
  bool defaultBool = false;  // bool and trigger
  int defaultInt = 0;
  float defaultFloat = 0.f;
};

enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

struct ConditionDef {
  int parameter = -1;
  ParameterKind kind = ParameterKind::Bool;  // the parameter's
  ConditionMode mode = ConditionMode::True;
  float floatValue = 0.f;
  int intValue = 0;
};

struct TransitionDef {
  int to = -1;  // state index within the layer
  std::vector<ConditionDef> conditions;
  bool hasExitTime = false;
  float exitTime = 0.f;
  float duration = 0.f;
  bool fixedDuration = true;
  float offset = 0.f;
  bool canTransitionToSelf = true;
};

struct EventDef {
  double normalizedTime = 0.0;  // clip time / clip length
  float time = 0.f;             // seconds into the clip
  std::string method;
  ArgKind argKind = ArgKind::None;
  MethodArg arg;                 // int, float or string; templates are loaded when fired
  std::string templatePath;      // for ArgKind::Template
};

struct HookDef {
  const ClassInfo* type = nullptr;
  nlohmann::json fields;  // an object, already validated
  std::string place;      // for messages: "layers[0].states[2] (Block).hooks[0] (StopBlocking)"
};

struct StateDef {
  std::string name;
  float length = 1.f;
  bool loop = false;
  float speed = 1.f;
  std::vector<EventDef> events;  // by time
  std::vector<HookDef> hooks;
  std::vector<TransitionDef> transitions;
};

struct LayerDef {
  std::string name;
  float weight = 1.f;
  int entry = 0;
  std::vector<StateDef> states;
  std::vector<TransitionDef> anyState;
  int firstGlobalState = 0;  // index of states[0] among all states of the asset
  std::vector<std::pair<std::string, int>> stateIndex;  // sorted by name
};

class StateMachineAsset {
 public:
  static constexpr const char* kKind = "statemachine";

  // Loads assets/statemachines/<name>.json (cached); empty with `error` naming the file and place.
  static std::shared_ptr<const StateMachineAsset> Load(std::string_view name, std::string& error);
  // Validates and builds an asset from JSON; `file` is used in messages.
  static std::shared_ptr<const StateMachineAsset> Parse(const nlohmann::json& root, const std::string& file,
                                                        std::string name, std::string& error);
  // Registers the "statemachine" kind with Assets (done at start-up; harmless to repeat).
  static void RegisterKind();

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const std::vector<ParameterDef>& parameters() const { return parameters_; }
  const std::vector<LayerDef>& layers() const { return layers_; }
  int stateCount() const { return stateCount_; }

  // -1 when absent.
  int FindParameter(std::string_view parameterName) const;
  int FindState(int layer, std::string_view stateName) const;

 private:
  std::string name_;
  std::string file_;
  std::vector<ParameterDef> parameters_;
  std::vector<std::pair<std::string, int>> parameterIndex_;  // sorted by name
  std::vector<LayerDef> layers_;
  int stateCount_ = 0;
};

using StateMachineAssetRef = std::shared_ptr<const StateMachineAsset>;

// A component field naming a state machine asset: its name as text, or null.
template <>
struct FieldCodec<std::shared_ptr<const StateMachineAsset>> {
  static const char* TypeName() { return "statemachine"; }
  static bool Set(std::shared_ptr<const StateMachineAsset>& f, const nlohmann::json& v, LoadContext& ctx,
                  std::string& error);
  static nlohmann::json Get(const std::shared_ptr<const StateMachineAsset>& f) {
    if (!f) return nullptr;
    return f->name();
  }
};

}  // namespace engine
