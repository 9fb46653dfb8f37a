/*
 * Waits frame by frame for an online battle whose two fighters are both named, then hands the
 * fighter this client owns to its AI, aimed at the opponent and switched on.
 */
#include "cpu/OnlineAutoplay.h"

#include "core/GameController.h"
#include "cpu/AI.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

OnlineAutoplay* OnlineAutoplay::Start(engine::Runtime& runtime) {
  engine::Object* object = runtime.CreateObject("OnlineAutoplay");
  object->KeepAlive();
  return object->AddComponent<OnlineAutoplay>();
}

void OnlineAutoplay::OnFrame() {
  GameController* battle = GameController::i.get();
  if (!battle || !mp::Active().InRoom() || !battle->MainCharacter || !battle->OpponentCharacter) return;
  engine::Object* own = battle->MainCharacter.get();
  // The handed-over fighter is remembered, so the AI is set up once for it and again when a later
  // battle brings a different one.
  if (playing_.get() == own || !mp::Active().IsMine(*own)) return;
  AI* ai = own->GetComponent<AI>();
  if (!ai) return;
  ai->PlayAgainst(battle->OpponentCharacter.get());
  ai->SetEnabled(true);
  ai->on = true;
  playing_ = own;
  engine::Log::Info("online: the computer plays " + own->name);
}

ENGINE_REFLECT(OnlineAutoplay) {}

}  // namespace vantor
