/*
 * Adapts a networked fighter on its first frame, according to who owns it. One component attaches
 * a side marker by the owner's player number, on every client in the room. The other three share
 * one ownership test and switch off local physics, collision or chosen components on copies owned
 * by someone else.
 */
#include "online/NetworkCopies.h"

#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {

// Another player's copy in a room (not this client's own object).
bool IsOthersCopy(const engine::Object& object) {
  const mp::Client& client = mp::Active();
  // Outside a room this is false whatever IsMine says, so offline fighters keep all their parts.
  return client.InRoom() && !client.IsMine(object);
}

}  // namespace

void SetTypePlayer::OnFirstFrame() {
  if (!mp::Active().InRoom()) return;
  switch (mp::Active().OwnerPlayerNumber(object())) {
    case 1:
      // The marker is added only if missing, so a fighter that already carries one does not get a
      // second.
      if (!object().GetComponent<HostPlayer>()) object().AddComponent<HostPlayer>();
      break;
    case 2:
      if (!object().GetComponent<GuestPlayer>()) object().AddComponent<GuestPlayer>();
      break;
    default:
      engine::Log::Info("online: '" + object().name + "' belongs to neither player; no side");
      break;
  }
}

void RemoveGravity::OnFirstFrame() {
  if (!IsOthersCopy(object())) return;
  if (auto* body = object().GetComponent<engine::Body>()) body->isKinematic = true;
}

void DisableColliderOnline::OnFirstFrame() {
  if (!IsOthersCopy(object())) return;
  // Only a BoxVolume is looked up; volumes of other shapes stay active.
  if (auto* box = object().GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
}

void DisableComponentsOnline::OnFirstFrame() {
  if (!IsOthersCopy(object())) return;
  for (const auto& c : object().components()) {
    const engine::ClassInfo* info = c->classInfo();
    // A component without class information has no name to compare. Otherwise the match is exact,
    // and every component of a listed class is disabled, not just the first.
    if (!info) continue;
    for (const std::string& name : comps)
      if (info->name == name) c->SetEnabled(false);
  }
}

ENGINE_REFLECT(SetTypePlayer) {}
ENGINE_REFLECT(RemoveGravity) {}
ENGINE_REFLECT(DisableColliderOnline) {}
ENGINE_REFLECT(DisableComponentsOnline) { Field("comps", &DisableComponentsOnline::comps); }

}  // namespace vantor
