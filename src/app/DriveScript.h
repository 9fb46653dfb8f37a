#pragma once
// Scripted steps for runs of several `vantor` processes (--drive FILE): a developer switch that
// plays a client through its own controls. The file is JSON:
//
//   { "steps": [
//       { "scene": 2, "after": 1.0, "click": "Lobby/QuickPlay" },
//       { "log": "Rooms update 1", "type": { "path": "Lobby/Join/Code", "text": "4711" } },
//       { "scene": 4, "count": 2, "call": { "path": "Selection", "method": "start" } },
//       { "setting": { "key": "Timer", "value": 20 } },
//       { "after": 30, "quit": true } ] }
//
// Steps run in order. Each first waits for its condition: a scene active ("scene", the "count"-th
// time it became active, default the first), a log line containing a text ("log", written after
// the previous step ended), or nothing; then "after" more seconds of real time. Then it acts: a
// button pressed by object path ("click"), a text typed into an input field ("type"), a reflected
// method called on the object at a path ("call", with an optional "component" and "arg"), a stored
// setting written ("setting", an int, float or text), or the app asked to quit ("quit").
// Each finished step prints "drive: step N done at T s"; a step whose condition does not hold
// within its "timeout" (default 60 s), or whose action finds no control, prints
// "drive: step N failed: ..." and the app quits with status 3.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Runtime;
}

namespace vantor {

class DriveScript : public engine::Component {
 public:
  static constexpr float kDefaultTimeout = 60.f;
  static constexpr int kFailedStatus = 3;
  // The latest log lines kept for a step's "log" condition.
  static constexpr size_t kKeptLines = 20000;

  struct Step {
    std::optional<int> scene;
    int count = 1;
    std::string log;
    float after = 0.f;
    float timeout = kDefaultTimeout;
    nlohmann::json action;  // the step's object, its action keys read when it acts
  };

  // Reads the steps; nothing with `error` set when the file is not a sound script.
  static std::optional<std::vector<Step>> Parse(const std::string& text, std::string& error);
  // Adds the driver on an object of its own that outlives scene changes.
  static DriveScript* Start(engine::Runtime& runtime, std::vector<Step> steps, std::ostream* out);

  bool failed() const { return failed_; }

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  engine::Routine Run();
  // Runs the step's action; false with `why` when it found nothing to act on.
  bool Act(const Step& step, std::string& why);
  bool SawLine(const std::string& text);
  void Print(const std::string& line);

  std::vector<Step> steps_;
  std::ostream* out_ = nullptr;
  bool failed_ = false;
  std::vector<int> activations_;  // scene number of every activation, in order
  // Log lines written since the current step began waiting (filled from any thread).
  struct Lines {
    std::mutex mutex;
    std::deque<std::string> lines;
  };
  std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

}  // namespace vantor
