#include "core/NextScene.h"

#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void NextScene::OnFrame() {
  if (fired_) return;
  time += runtime().time().deltaTime;
  if (!(time > delay)) return;
  LevelChanger* changer = GetComponent<LevelChanger>();
  if (!changer) changer = LevelChanger::i.get();
  LoadingScreen* loadingScreen = LoadingScreen::i.get();
  if (!changer || !loadingScreen || loadingScreen->loading) return;
  // Asked while no change runs: the request is taken, or refused (and logged) when there is no
  // next scene; either way this component is done.
  changer->FadeToNextLevel();
  fired_ = true;
}

ENGINE_REFLECT(NextScene) {
  Field("delay", &NextScene::delay);
  Field("time", &NextScene::time);
}

}  // namespace vantor
