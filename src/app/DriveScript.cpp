/*
 * Plays a JSON script against the running game from a single coroutine. Parse checks the waiting
 * conditions up front but keeps each step's whole object, so faults in an action show only when
 * Act reaches it. Start puts the steps on a kept-alive object, and OnFirstFrame launches Run. Run
 * judges its conditions from two records that listeners fill: scene activations, kept for the
 * whole run, and log lines, emptied after each finished step. The first failure sets failed_,
 * prints the reason and asks the application to quit.
 */
#include "app/DriveScript.h"

#include <cstdio>

#include "core/UiDriver.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/LogTap.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/WaitUntilWithin.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

std::string Seconds(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A reflected method's argument from a JSON value: int, float, bool or text.
std::optional<engine::MethodArg> ArgOf(const nlohmann::json& value) {
  if (value.is_boolean()) return engine::MethodArg{value.get<bool>()};
  // The spelling in the script picks the type: 3 becomes an int, 3.0 a float. Null, lists and
  // objects give no argument at all.
  if (value.is_number_integer()) return engine::MethodArg{value.get<int>()};
  if (value.is_number_float()) return engine::MethodArg{value.get<float>()};
  if (value.is_string()) return engine::MethodArg{value.get<std::string>()};
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<DriveScript::Step>> DriveScript::Parse(const std::string& text, std::string& error) {
  // Exceptions are off, so a syntax error comes back as a discarded value, tested next; the last
  // argument lets the script contain comments.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    error = "expected an object with a \"steps\" list";
    return std::nullopt;
  }
  std::vector<Step> steps;
  for (const nlohmann::json& s : doc["steps"]) {
    const std::string where = "step " + std::to_string(steps.size() + 1) + ": ";
    if (!s.is_object()) {
      error = where + "not an object";
      return std::nullopt;
    }
    Step step;
    if (s.contains("scene")) {
      // The comma expression stores the message first and then returns the empty optional.
      if (!s["scene"].is_number_integer()) return error = where + "\"scene\" is not a number", std::nullopt;
      step.scene = s["scene"].get<int>();
    }
    // The type test must come first, since get<int>() throws on a text. The value is stored while
    // it is tested: 0 is refused, and a missing key leaves the default of 1.
    if (s.contains("count") && (!s["count"].is_number_integer() || (step.count = s["count"].get<int>()) < 1))
      return error = where + "\"count\" must be 1 or more", std::nullopt;
    if (s.contains("log")) {
      if (!s["log"].is_string()) return error = where + "\"log\" is not a text", std::nullopt;
      step.log = s["log"].get<std::string>();
    }
    // Both keys share one check: whole numbers and fractions pass, 0 is allowed, negative values
    // are refused, and a missing key keeps the Step default.
    for (auto [key, into] : {std::pair{"after", &step.after}, std::pair{"timeout", &step.timeout}}) {
      if (!s.contains(key)) continue;
      if (!s[key].is_number() || s[key].get<float>() < 0.f)
        return error = where + "\"" + key + "\" must be a number of seconds", std::nullopt;
      *into = s[key].get<float>();
    }
    step.action = s;
    steps.push_back(std::move(step));
  }
  return steps;
}

// The steps and the stream are set only after AddComponent, so OnCreated must not rely on them;
// Run reads them from the first frame on. The stream is not owned and must outlive the component;
// null silences the output.
DriveScript* DriveScript::Start(engine::Runtime& runtime, std::vector<Step> steps, std::ostream* out) {
  engine::Object* object = runtime.CreateObject("DriveScript");
  object->KeepAlive();
  DriveScript* drive = object->AddComponent<DriveScript>();
  drive->steps_ = std::move(steps);
  drive->out_ = out;
  return drive;
}

void DriveScript::OnCreated() {
  engine::SceneManager::Get().activeSceneChanged.AddListener(*this,
                                                             [this](int, int scene) { activations_.push_back(scene); });
  // The tap holds only a weak reference, so a log call that arrives after the component is gone
  // finds nothing to write to. While a line is added, `held` keeps the buffer alive.
  std::weak_ptr<Lines> lines = lines_;
  engine::SetLogTap([lines](engine::LogLevel, std::string_view text) {
    if (auto held = lines.lock()) {
      std::lock_guard lock(held->mutex);
      held->lines.emplace_back(text);
      // Drops the oldest line once the 20001st is added, so a long wait cannot grow the buffer
      // without bound.
      if (held->lines.size() > kKeptLines) held->lines.pop_front();
    }
  });
}

void DriveScript::OnDestroyed() { engine::SetLogTap({}); }

void DriveScript::OnFirstFrame() { StartRoutine(Run()); }

void DriveScript::Print(const std::string& line) {
  if (out_) *out_ << "drive: " << line << std::endl;
}

// Matches the text anywhere in a line, case included. The lock is needed because other threads may
// be logging meanwhile.
bool DriveScript::SawLine(const std::string& text) {
  std::lock_guard lock(lines_->mutex);
  for (const std::string& line : lines_->lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

engine::Routine DriveScript::Run() {
  for (size_t n = 0; n < steps_.size(); ++n) {
    const Step& step = steps_[n];
    const std::string name = "step " + std::to_string(n + 1);
    auto holds = [this, &step] {
      if (step.scene) {
        int seen = 0;
        // Counts over the whole run, not from the start of this step: after activations 2, 4, 2 a
        // step with scene 2 and count 2 has seen 2 and passes, provided scene 2 is still active
        // and nothing is loading.
        for (int scene : activations_) seen += scene == *step.scene;
        engine::SceneManager& scenes = engine::SceneManager::Get();
        if (seen < step.count || scenes.activeSceneIndex() != *step.scene || scenes.loading()) return false;
      }
      return step.log.empty() || SawLine(step.log);
    };
    co_await engine::WaitUntilWithin(step.timeout, holds);
    // The wait ends both on success and on timeout, so the condition is tested again to tell them
    // apart.
    if (!holds()) {
      failed_ = true;
      Print(name + " failed: its condition did not hold within " + Seconds(step.timeout) + " s");
      engine::Application::Quit();
      co_return;
    }
    // This delay comes on top of the timeout, and the condition is not tested again after it.
    if (step.after > 0.f) co_await engine::WaitRealSeconds(step.after);
    std::string why;
    if (!Act(step, why)) {
      failed_ = true;
      Print(name + " failed: " + why);
      engine::Application::Quit();
      co_return;
    }
    {
      // Lines logged while this step waited or acted are dropped, so they cannot satisfy the next
      // step's "log". The activations stay, because "count" needs them all.
      std::lock_guard lock(lines_->mutex);
      lines_->lines.clear();
    }
    Print(name + " done at " + Seconds(Now()) + " s");
    if (step.action.value("quit", false)) {
      engine::Application::Quit();
      co_return;
    }
  }
}

// A step may hold several actions; they run in the order click, type, call, setting. The first
// failure returns at once and leaves the earlier ones done. A step with none of them succeeds as a
// plain wait.
bool DriveScript::Act(const Step& step, std::string& why) {
  engine::Runtime& rt = runtime();
  const nlohmann::json& a = step.action;
  if (a.contains("click")) {
    const std::string path = a["click"].is_string() ? a["click"].get<std::string>() : std::string();
    if (!ui_driver::Tap(rt, path)) return why = "no shown button at \"" + path + "\"", false;
  }
  if (a.contains("type")) {
    const nlohmann::json& t = a["type"];
    const std::string path = t.is_object() ? t.value("path", std::string()) : std::string();
    const std::string text = t.is_object() ? t.value("text", std::string()) : std::string();
    if (!ui_driver::Type(rt, path, text)) return why = "no shown input field at \"" + path + "\"", false;
  }
  if (a.contains("call")) {
    const nlohmann::json& c = a["call"];
    const std::string path = c.is_object() ? c.value("path", std::string()) : std::string();
    const std::string method = c.is_object() ? c.value("method", std::string()) : std::string();
    const std::string component = c.is_object() ? c.value("component", std::string()) : std::string();
    engine::Object* object = ui_driver::FindPath(rt, path);
    if (!object) return why = "no object at \"" + path + "\"", false;
    engine::MethodArg arg;
    if (c.contains("arg")) {
      std::optional<engine::MethodArg> value = ArgOf(c["arg"]);
      if (!value) return why = "\"arg\" is not an int, float, bool or text", false;
      arg = *value;
    }
    bool called = false;
    // The first component that has the method gets the call, and the search ends there even if the
    // call returns false. Components without class info are passed over only when the script names
    // a component.
    for (const auto& comp : object->components()) {
      const engine::ClassInfo* info = comp->classInfo();
      if (!component.empty() && (!info || info->name != component)) continue;
      if (comp->HasMethod(method)) {
        called = comp->CallMethod(method, arg);
        break;
      }
    }
    if (!called) return why = "no component of \"" + path + "\" has \"" + method + "\"", false;
  }
  if (a.contains("setting")) {
    const nlohmann::json& s = a["setting"];
    const std::string key = s.is_object() ? s.value("key", std::string()) : std::string();
    // The test for "value" must precede the read below, because indexing a const JSON object with
    // a missing key is undefined.
    if (key.empty() || !s.contains("value")) return why = "\"setting\" needs a key and a value", false;
    const nlohmann::json& v = s["value"];
    // The JSON type decides how the setting is stored: 20 as an int, 20.5 as a float, "20" as a
    // text. A bool is refused.
    if (v.is_number_integer()) engine::Settings::SetInt(key, v.get<int>());
    else if (v.is_number_float()) engine::Settings::SetFloat(key, v.get<float>());
    else if (v.is_string()) engine::Settings::SetString(key, v.get<std::string>());
    else return why = "\"setting\" value is not an int, float or text", false;
  }
  return true;
}

}  // namespace vantor
