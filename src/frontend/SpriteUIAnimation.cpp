/*
 * Runs a picture sequence as a routine. Enabling may start it and disabling stops it, while the
 * index field keeps its place between runs.
 */
#include "frontend/SpriteUIAnimation.h"

#include <cmath>

#include "engine/reflect/Reflection.h"

namespace vantor {

void SpriteUIAnimation::Func_PlayUIAnim() {
  IsDone = false;
  // Ends a loop still running; otherwise two loops would advance the same index and the pictures
  // would change too fast.
  StopRoutine(m_CorotineAnim);
  m_CorotineAnim = StartRoutine(Loop());
}

void SpriteUIAnimation::Func_StopUIAnim() {
  IsDone = true;
  StopRoutine(m_CorotineAnim);
  m_CorotineAnim = {};
}

void SpriteUIAnimation::OnEnabled() {
  if (playOnEnable) Func_PlayUIAnim();
}

void SpriteUIAnimation::OnDisabled() { Func_StopUIAnim(); }

engine::Routine SpriteUIAnimation::Loop() {
  while (!IsDone) {
    // A negative, NaN or infinite speed becomes a wait of 0.
    const float wait = std::isfinite(m_Speed) && m_Speed > 0.f ? m_Speed : 0.f;
    co_await engine::WaitSeconds(wait);
    if (m_SpriteArray.empty()) co_return;
    // With 3 pictures the index runs 0, 1, 2, and 3 wraps to 0; a negative index set from outside
    // also restarts at 0.
    if (m_IndexSprite < 0 || static_cast<size_t>(m_IndexSprite) >= m_SpriteArray.size()) m_IndexSprite = 0;
    if (m_Image) m_Image->SetSprite(m_SpriteArray[static_cast<size_t>(m_IndexSprite)]);
    ++m_IndexSprite;
  }
}

ENGINE_REFLECT(SpriteUIAnimation) {
  Field("m_Image", &SpriteUIAnimation::m_Image);
  Field("m_SpriteArray", &SpriteUIAnimation::m_SpriteArray);
  Field("m_Speed", &SpriteUIAnimation::m_Speed);
  Field("m_IndexSprite", &SpriteUIAnimation::m_IndexSprite);
  Field("playOnEnable", &SpriteUIAnimation::playOnEnable);
  Method("Func_PlayUIAnim", &SpriteUIAnimation::Func_PlayUIAnim);
  Method("Func_StopUIAnim", &SpriteUIAnimation::Func_StopUIAnim);
}

}  // namespace vantor
