#pragma once
// The real battle scene (5) from "GO!" on, with the helpers the fall and end-of-battle tests
// share: dropping a fighter into the stage's fall volume, reading the end-of-battle state, and
// reading the record file back.
#include <string>

#include "core/BattleFixture.h"
#include "core/CameraManager.h"
#include "core/PlayerRecordFile.h"
#include "core/ResultsController.h"
#include "core/ScoreController.h"
#include "core/StageController.h"
#include "cpu/AI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"
#include "engine/physics/Body.h"

namespace vantor::testing {

class FallsFixture : public BattleFixture {
 protected:
  // Stage 0 (Meadow): the fall volume "DeathZone" spans y -15..-9 below the 50 x 50 platform.
  static constexpr float kInsideDeathZone = -11.f;

  // Opens the battle with these fighters and steps to "GO!".
  void StartBattle(GameMode mode, const std::string& player = "Sora", const std::string& cpu = "Amon",
                   int timer = 300) {
    engine::Settings::SetString("Character", player);
    engine::Settings::SetString("CharacterCPU", cpu);
    engine::Settings::SetInt("Timer", timer);
    engine::Settings::SetInt("Stage", 0);
    OpenBattle(mode);
    ASSERT_FALSE(StepToGo().empty());
    ASSERT_TRUE(host() && guest());
    HoldComputerStill();
  }
  // Opens the battle scene again on a running boot (the global state and its record carry on).
  void ReopenBattle(GameMode mode) {
    SystemManager::i->mode = mode;
    ASSERT_TRUE(scenes().LoadScene(5));
    ASSERT_FALSE(StepToGo().empty());
    ASSERT_TRUE(host() && guest());
    HoldComputerStill();
  }

  // Puts the fighter, at rest, inside the fall volume: the next physics step counts the fall.
  static void Drop(engine::Object* fighter) {
    const engine::Vector3 p = fighter->transform().position();
    fighter->transform().SetPosition({p.x, kInsideDeathZone, p.z});
    if (auto* body = fighter->GetComponent<engine::Body>()) body->velocity = engine::Vector3::zero();
  }
  // Drops the fighter and steps frames until a physics step has run, so the fall is counted on
  // return: above a time scale of 1 a frame is shorter than the fixed step, and some frames run
  // no physics step at all.
  void DropAndStep(engine::Object* fighter) {
    Drop(fighter);
    const double before = runtime.time().fixedTime;
    for (int frame = 0; frame < 4 && runtime.time().fixedTime == before; ++frame) runtime.Step(kFrame);
  }

  static Score& board() { return *Score::score; }
  static ScoreController& rules(engine::Object* fighter) { return *fighter->GetComponent<ScoreController>(); }
  static ResultsController& results() { return *ResultsController::resultsController; }
  static bool resultsIn() {
    auto* r = ResultsController::resultsController.get();
    return r && r->anim && r->anim->GetBool("In");
  }
  static std::string banner() {
    auto& s = board();
    return s.finishText && s.finishText->object().activeSelf() ? s.finishText->text : std::string();
  }
  // The state the fighter is in, or heading for in a cross-fade.
  static std::string heading(engine::Object* fighter) {
    engine::StateMachine* m = anim(fighter);
    engine::StateInfo next = m->GetNextStateInfo(0);
    return next.valid() ? next.name : m->GetCurrentStateInfo(0).name;
  }
  static engine::Object* cameraParent() {
    engine::Transform* p = CameraManager::cameraM->transform().parent();
    return p ? &p->object() : nullptr;
  }
  // The stage music's two sources: the theme and the victory music.
  static bool themeOn() { return musicSource(0)->enabled(); }
  static bool victoryOn() { return musicSource(1)->enabled(); }
  static engine::AudioSource* musicSource(size_t k) {
    return StageController::i->music->GetComponents<engine::AudioSource>().at(k);
  }

  double gameTime() const { return runtime.time().time; }
  // Game seconds of one 1/60 s frame at the battle's time scale.
  double gameFrame() const { return kFrame * runtime.time().timeScale; }
};

}  // namespace vantor::testing
