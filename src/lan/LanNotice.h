#pragma once
// The LAN screens' notices: shown for 5 s in the app-wide notice bar, when the scene has one.
#include <string>

#include "core/Notifications.h"

namespace vantor {

inline void LanNotice(const std::string& text, const char* type = "alert") {
  if (Notifications* notices = Notifications::i.get()) notices->Log(text, 5.f, type);
}

}  // namespace vantor
