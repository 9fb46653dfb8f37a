/*
 * Keeps attacks and effects placed relative to a fighter, found through the scene or the session
 * by comparing layers. Two of the components look their fighter up again every frame and copy its
 * transform, so they stay on it as it moves and simply stop following while none is found. The
 * third shifts its object once at creation and, in online battles, starts a short routine that
 * replaces that placement with one measured from the caster.
 */
#include "attacks/FollowOpponent.h"

#include <string>

#include "attacks/AttacksManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {
// Only the main fighter needs an exact layer match; a layer that belongs to neither fighter also
// yields the opponent. The result is null without a scene or an opponent, so callers must test it.
engine::Object* RegistryOwner(int layer) {
  BattleSceneSingleton* scene = BattleSceneSingleton::i.get();
  if (!scene) return nullptr;
  if (scene->MainCharacter && scene->MainCharacter->layer == layer) return scene->MainCharacter.get();
  return scene->Opponent.get();
}

std::string LayerText(const engine::Ref<engine::Object>& o) { return o ? std::to_string(o->layer) : "none"; }
}  // namespace

// --- FollowOpponent ---------------------------------------------------------------------------

void FollowOpponent::OnFrame() {
  // Only the position is copied, so the object keeps its own rotation.
  if (engine::Object* opponent = AttacksManager::OpposingFighter(object().layer))
    transform().SetPosition(opponent->transform().position());
}

// --- FollowOwner ------------------------------------------------------------------------------

void FollowOwner::OnFirstFrame() {
  BattleSceneSingleton* scene = BattleSceneSingleton::i.get();
  engine::Log::Info("FollowOwner Update");
  engine::Log::Info(std::to_string(object().layer) + " atk layer");
  engine::Log::Info((scene ? LayerText(scene->MainCharacter) : "none") + " main char layer");
  engine::Log::Info((scene ? LayerText(scene->Opponent) : "none") + " opponent layer");
}

void FollowOwner::OnFrame() {
  if (engine::Object* owner = RegistryOwner(object().layer))
    transform().SetPositionAndRotation(owner->transform().position(), owner->transform().rotation());
}

// --- ChangeStartPosition ----------------------------------------------------------------------

void ChangeStartPosition::OnCreated() {
  engine::Transform& t = transform();
  // The offsets follow the object's own rotation: with `forward` = 2, an object turned half round
  // moves the opposite way.
  t.SetPosition(t.position() + t.right() * right + t.forward() * forward + t.up() * up);
  if (GameController::OnlineBattle() && fixOnlinePosition) StartRoutine(ForceOnlineStartPosition(right, forward));
}

engine::Routine ChangeStartPosition::ForceOnlineStartPosition(float rightOffset, float forwardOffset) {
  float elapsed = 0.f;
  do {
    // The caster is searched again on each pass, so a fighter that appears during the window is
    // still picked up; until then the object stays put.
    const engine::Object* caster = nullptr;
    for (const engine::Object* side : {HostFighter(), GuestFighter()})
      if (!caster && side && object().layer == side->layer) caster = side;
    if (caster) {
      const engine::Transform& c = caster->transform();
      // This starts from the caster's position and axes, not the object's, so repeated passes do
      // not add up.
      transform().SetPosition(c.position() + c.right() * rightOffset + c.forward() * forwardOffset);
    }
    co_await engine::NextFrame();
    // Time is counted after the wait, so at least one placement is tried. With frames of 0.2 s the
    // passes run at 0, 0.2 and 0.4 s, and 0.6 ends the loop.
    elapsed += engine::Time::deltaTime();
  } while (elapsed < kOnlineFixTime);
}

ENGINE_REFLECT(FollowOpponent) {}

ENGINE_REFLECT(FollowOwner) {}

ENGINE_REFLECT(ChangeStartPosition) {
  Field("forward", &ChangeStartPosition::forward);
  Field("right", &ChangeStartPosition::right);
  Field("up", &ChangeStartPosition::up);
  Field("fixOnlinePosition", &ChangeStartPosition::fixOnlinePosition);
}

}  // namespace vantor
